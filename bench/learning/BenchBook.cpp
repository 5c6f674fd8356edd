/*
 * Gives the benchmarks one book and one pair of trained networks, each made on first use and
 * shared until the process ends, plus the recording parts of the views. Training reads the book,
 * so asking for the networks first loads it if nothing has yet.
 */
#include "BenchBook.h"

#include "book/DataFolder.h"
#include "neural/Random.h"
#include <cstdio>
#include <cstdlib>

const BenchBook& RealBook() {
    static const BenchBook loaded = [] {
        BenchBook real;
        DataFolder folder{std::filesystem::path(CALVORA_BENCH_BOOK)};
        const std::vector<LoadProblem> problems = folder.Load(real.catalogue, real.book);
        // A book without cocktails stops the program too, even when no problem was reported, since
        // runs over it would time almost nothing.
        if (!problems.empty() || real.book.Count() == 0) {
            std::fprintf(stderr, "the cocktail book in %s did not load cleanly\n", CALVORA_BENCH_BOOK);
            std::exit(1);
        }
        return real;
    }();
    return loaded;
}

TrainedNetworks& TrainedOnRealBook() {
    static TrainedNetworks networks = [] {
        // Set before the first run, so that both trainings already read the fixed second.
        SetSecondsClock([] { return int64_t{1'700'000'000}; });
        TrainedNetworks trained;
        bool ok = false;
        BatchTrainingView rating(500);
        RunTraining(TrainingKind::Rating, RealBook().catalogue, RealBook().book, trained.notes, ok, rating);
        BatchTrainingView taste(500);
        RunTraining(TrainingKind::Taste, RealBook().catalogue, RealBook().book, trained.gout, ok, taste);
        return trained;
    }();
    return networks;
}

void StopOnRefusal(const std::string& message) {
    std::fprintf(stderr, "a run on the cocktail book was refused: %s\n", message.c_str());
    std::exit(1);
}

void BatchTrainingView::ClearCurves() {
    means_.clear();
    spreads_.clear();
}

void BatchTrainingView::StartProgress(int32_t) {
    position_ = 0;
}

void BatchTrainingView::PassDone(const PassReport& report) {
    ++position_;
    means_.push_back(report.mean);
    spreads_.push_back(report.spread);
}

void BatchGenerationView::ClearPoints() {
    ratings_.clear();
    distances_.clear();
}
