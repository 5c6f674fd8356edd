#pragma once
#include <cstdint>
#include <vector>

// One benchmark's samples: inputs and targets, each sample's values contiguous.
struct BenchSamples {
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> target;
};

// 100 cocktail-like samples: 3 to 5 ingredients with whole-percent shares adding up to 100, each share × 0.01
// at a random position of n, 0 elsewhere; targets are ratings in whole percent. Same seed, same samples.
BenchSamples CocktailSamples(uint32_t n, uint32_t outputs);

// The same samples with every 0 replaced by a small non-zero share, so no input can be skipped.
BenchSamples DenseSamples(uint32_t n, uint32_t outputs);
