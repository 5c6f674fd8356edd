#pragma once
#include "learning/TrainingKind.h"
#include "learning/TrainingSet.h"
#include "neural/NeuralNet.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Learning rate of both networks: the 32-bit float nearest to 0.3.
inline constexpr float kTrainingLearningRate = 0.3f;
// Gain of both networks.
inline constexpr uint16_t kTrainingGain = 1;

// A fresh network of a kind for a catalogue of n entries, with new random weights (the generator is
// reseeded from the clock). RefuseTraining must have accepted the counts.
std::unique_ptr<CNeuralNet> MakeTrainingNetwork(TrainingKind kind, std::size_t n);

// Number of passes for a typed count: typed + 1, in 32-bit signed arithmetic that wraps.
int32_t PassCount(int32_t typed);

// What one finished pass gives: its mean and spread, the passes done so far, and whether it was the last.
struct PassReport {
    float mean = 0;
    float spread = 0;
    int32_t passesDone = 0;
    bool last = false;
};

// Receives each pass as it ends, so a window can chart it and move its progress bar.
class PassObserver {
public:
    virtual ~PassObserver() = default;
    // Called once per pass, after the pass's statistics are known.
    virtual void PassDone(const PassReport& report) = 0;
};

// Learns every row of the set once per pass, in row order, for `passes` passes (none when not above 0),
// reporting each pass; divisor is the pass mean's divisor. Errors of Learn pass through. Throws
// std::invalid_argument when the network's input or output size does not match the set, or divisor is 0.
void RunPasses(CNeuralNet& net, const TrainingSet& set, uint32_t divisor, int32_t passes,
               PassObserver& observer);

// The chart title after the last pass: "Last moy: %0.4f\nLast Max-Min: %0.4f" (UTF-8, decimal point).
std::string TrainingTitle(float mean, float spread);
