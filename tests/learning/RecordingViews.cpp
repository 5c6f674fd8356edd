/*
 * Answers a training or generation run from preset fields and writes down what the run does, so a
 * test can compare the sequence afterwards. Most methods append a short tag to calls; pass,
 * rating, distance and try reports go only to their own lists, and stop questions leave no trace.
 * Those lists also feed StopRequested, which compares their length with stopAfter.
 */
#include "RecordingViews.h"

#include <new>

void RecordingTrainingView::Tell(const std::string& message) {
    calls.push_back("tell");
    messages.push_back(message);
}

int32_t RecordingTrainingView::TypedPasses() {
    // Logged before either throw, so a refused or failed reading still shows as "typed".
    calls.push_back("typed");
    if (outOfMemory) {
        throw std::bad_alloc();
    }
    if (!typed) {
        throw ViewRefusal("not a whole number");
    }
    return *typed;
}

void RecordingTrainingView::ClearCurves() {
    calls.push_back("clear");
    passes.clear();
}

void RecordingTrainingView::StartProgress(int32_t count) {
    // Refused before logging: a negative maximum leaves no "start" entry in calls.
    if (count < 0) {
        throw ViewRefusal("negative maximum");
    }
    calls.push_back("start " + std::to_string(count));
}

void RecordingTrainingView::PassDone(const PassReport& report) {
    passes.push_back(report);
}

void RecordingTrainingView::SetTitle(const std::string& text) {
    calls.push_back("title");
    title = text;
}

void RecordingTrainingView::EndProgress() {
    calls.push_back("end");
}

bool RecordingTrainingView::StopRequested() {
    // With stopAfter 3 the answer is false after two passes and true from the third; 0 asks for a
    // stop at once.
    return stopAfter >= 0 && passes.size() >= static_cast<std::size_t>(stopAfter);
}

void RecordingGenerationView::Tell(const std::string& message) {
    calls.push_back("tell");
    messages.push_back(message);
}

int32_t RecordingGenerationView::TypedLines() {
    calls.push_back("lines");
    if (!lines) {
        throw ViewRefusal("not a whole number");
    }
    return *lines;
}

WantedPositions RecordingGenerationView::Wanted() {
    calls.push_back("wanted");
    return wanted;
}

int32_t RecordingGenerationView::TypedTries() {
    calls.push_back("tries");
    if (!tries) {
        throw ViewRefusal("not a whole number");
    }
    return *tries;
}

void RecordingGenerationView::ClearPoints() {
    // Leaves candidates and passed alone, so the try count behind StopRequested goes on across a
    // clear.
    calls.push_back("clear");
    ratings.clear();
    distances.clear();
}

void RecordingGenerationView::StartProgress(int32_t count) {
    if (count < 0) {
        throw ViewRefusal("negative maximum");
    }
    calls.push_back("start " + std::to_string(count));
}

void RecordingGenerationView::Rated(float rating) {
    ratings.push_back(rating);
}

void RecordingGenerationView::Measured(float distance) {
    distances.push_back(distance);
}

void RecordingGenerationView::TryDone(const TryReport& report) {
    // Keeps the candidate itself, so report.candidate must be set.
    candidates.push_back(*report.candidate);
    passed.push_back(report.passed);
}

void RecordingGenerationView::EndProgress() {
    calls.push_back("end");
}

void RecordingGenerationView::ShowResult(const std::vector<GeneratedRow>& rows) {
    calls.push_back("result");
    result = rows;
}

bool RecordingGenerationView::StopRequested() {
    return stopAfter >= 0 && candidates.size() >= static_cast<std::size_t>(stopAfter);
}
