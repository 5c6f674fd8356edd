#pragma once
#include "learning/GenerationRun.h"
#include "learning/TrainingRun.h"
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown by the recording views where the window's controls would refuse a value.
class ViewRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A training view that records every call in order ("typed", "clear", "start 501", "title", "end") and
// every pass; a negative progress maximum is refused as a progress bar would.
class RecordingTrainingView : public TrainingView {
public:
    // The typed count it answers, or none to refuse the text as a number field would.
    std::optional<int32_t> typed = 500;
    // Reading the count fails for want of memory, as any allocation of the run may.
    bool outOfMemory = false;
    // Asks the run to stop once this many passes are done (never when negative).
    int stopAfter = -1;
    std::vector<std::string> calls;
    std::vector<PassReport> passes;
    std::vector<std::string> messages;
    std::optional<std::string> title;

    void Tell(const std::string& message) override;
    int32_t TypedPasses() override;
    void ClearCurves() override;
    void StartProgress(int32_t count) override;
    void PassDone(const PassReport& report) override;
    void SetTitle(const std::string& text) override;
    void EndProgress() override;
    bool StopRequested() override;
};

// A generation view that records every call in order and every try; it answers the settings it holds.
class RecordingGenerationView : public GenerationView {
public:
    std::optional<int32_t> lines = 3;
    std::optional<int32_t> tries = 2000;
    WantedPositions wanted;
    // Asks the run to stop once this many tries are done (never when negative).
    int stopAfter = -1;
    std::vector<std::string> calls;
    std::vector<float> ratings;
    std::vector<float> distances;
    // The candidate of every try, and whether it passed the gate.
    std::vector<Candidate> candidates;
    std::vector<bool> passed;
    std::vector<std::string> messages;
    std::optional<std::vector<GeneratedRow>> result;

    void Tell(const std::string& message) override;
    int32_t TypedLines() override;
    WantedPositions Wanted() override;
    int32_t TypedTries() override;
    void ClearPoints() override;
    void StartProgress(int32_t count) override;
    void Rated(float rating) override;
    void Measured(float distance) override;
    void TryDone(const TryReport& report) override;
    void EndProgress() override;
    void ShowResult(const std::vector<GeneratedRow>& rows) override;
    bool StopRequested() override;
};
