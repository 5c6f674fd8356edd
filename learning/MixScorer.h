#pragma once
#include "learning/TrainingKind.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One line of a mix to score: a catalogue position and its share in whole percent.
struct MixLine {
    std::size_t position = 0;
    int32_t share = 0;
    friend bool operator==(const MixLine&, const MixLine&) = default;
};

// A mix: its lines, at most one per position.
using Mix = std::vector<MixLine>;

// What is predicted of a mix: its Note and its five tastes, each between 0 and 1.
struct MixPrediction {
    float rating = 0;
    std::array<float, kTasteCriteria> taste{};
    friend bool operator==(const MixPrediction&, const MixPrediction&) = default;
};

// Anything that predicts a mix's ratings from the book it learned (the predictor; a test's fixed rule).
class MixScorer {
public:
    virtual ~MixScorer() = default;
    // The ratings predicted of a mix.
    virtual MixPrediction Predict(const Mix& mix) const = 0;
};
