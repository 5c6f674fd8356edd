#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "learning/GenerationRun.h"
#include "learning/TrainingRun.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The real cocktail book the benchmarks run on, loaded once from CALVORA_BENCH_BOOK (never written).
struct BenchBook {
    IngredientCatalogue catalogue;
    CocktailBook book;
};
const BenchBook& RealBook();

// Both networks trained on the real book by default runs ("500" typed), once. The clock reads one fixed
// second from then on: every process trains the same networks and every run draws the same candidates,
// so that two builds compare run for run.
struct TrainedNetworks {
    std::unique_ptr<CNeuralNet> notes;
    std::unique_ptr<CNeuralNet> gout;
};
TrainedNetworks& TrainedOnRealBook();

// Ends the benchmark program with a run's refusal: a refused run would be timed as an almost empty one.
[[noreturn]] void StopOnRefusal(const std::string& message);

// A training view that does what the window does with each pass, without a window: it keeps the points
// of both curves and a progress position.
class BatchTrainingView : public TrainingView {
public:
    explicit BatchTrainingView(int32_t typed) : typed_(typed) {}
    void Tell(const std::string& message) override { StopOnRefusal(message); }
    int32_t TypedPasses() override { return typed_; }
    void ClearCurves() override;
    void StartProgress(int32_t passes) override;
    void PassDone(const PassReport& report) override;
    void SetTitle(const std::string& title) override { title_ = title; }
    void EndProgress() override { position_ = 0; }

    std::size_t Points() const { return means_.size(); }

private:
    int32_t typed_;
    int32_t position_ = 0;
    std::vector<float> means_;
    std::vector<float> spreads_;
    std::string title_;
};

// A generation view that keeps the points and the result as the window does, without a window.
class BatchGenerationView : public GenerationView {
public:
    BatchGenerationView(int32_t lines, int32_t tries, const WantedPositions& wanted)
        : lines_(lines), tries_(tries), wanted_(wanted) {}
    void Tell(const std::string& message) override { StopOnRefusal(message); }
    int32_t TypedLines() override { return lines_; }
    WantedPositions Wanted() override { return wanted_; }
    int32_t TypedTries() override { return tries_; }
    void ClearPoints() override;
    void StartProgress(int32_t) override { position_ = 0; }
    void Rated(float rating) override { ratings_.push_back(rating); }
    void Measured(float distance) override { distances_.push_back(distance); }
    void TryDone(const TryReport&) override { ++position_; }
    void EndProgress() override { position_ = 0; }
    void ShowResult(const std::vector<GeneratedRow>& rows) override { rows_ = rows; }

    std::size_t Gated() const { return distances_.size(); }

private:
    int32_t lines_;
    int32_t tries_;
    WantedPositions wanted_;
    int32_t position_ = 0;
    std::vector<float> ratings_;
    std::vector<float> distances_;
    std::vector<GeneratedRow> rows_;
};
