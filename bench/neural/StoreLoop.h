#pragma once
#include "bench/neural/BenchSamples.h"
#include "neural/NeuralNet.h"

#include <cstdint>
#include <vector>

// The stores that one learning step of a rating network {n, 3n, 1} must make into its links for one
// cocktail-like sample, and nothing else: the columns of the sources active in the sample before and 0 now
// (Input and Product), the columns of the sources active now (all three fields), and every link into the
// output. A lower bound for the engine's step, set by the memory traffic of those writes alone.
class StoreLoop {
public:
    explicit StoreLoop(uint32_t n);
    // The stores of one step for sample i (after sample i - 1, wrapping around).
    void Step(const BenchSamples& samples, size_t i);

private:
    uint32_t width_, size_;
    std::vector<Link> hidden_, output_;
    // Per sample: the positions of its non-zero inputs.
    std::vector<std::vector<uint32_t>> active_;
    float value_ = 0.25f;
};
