/*
 * Makes repeatable benchmark inputs from generators seeded by the sizes; the dense form starts
 * from the sparse one and fills its zeros.
 */
#include "bench/neural/BenchSamples.h"

#include <algorithm>
#include <numeric>
#include <random>

BenchSamples CocktailSamples(uint32_t n, uint32_t outputs) {
    BenchSamples samples;
    samples.inputs = n;
    samples.outputs = outputs;
    std::mt19937 rng(n * 31u + outputs);
    std::vector<uint32_t> positions(n);
    for (int s = 0; s < 100; ++s) {
        std::vector<float> in(n, 0.0f);
        const uint32_t lines = std::min<uint32_t>(std::uniform_int_distribution<uint32_t>(3, 5)(rng), n);
        std::iota(positions.begin(), positions.end(), 0u);
        // After the shuffle the first entries are distinct positions, so two shares cannot land on
        // the same input.
        std::shuffle(positions.begin(), positions.end(), rng);
        std::vector<int> cuts = {0, 100};
        for (uint32_t c = 1; c < lines; ++c)
            cuts.push_back(std::uniform_int_distribution<int>(1, 99)(rng));
        // Sorted cuts split 100 into neighbouring differences: 0, 20, 55, 100 gives 0.20, 0.35 and
        // 0.45. Two equal cuts give a share of 0.
        std::sort(cuts.begin(), cuts.end());
        for (uint32_t l = 0; l < lines; ++l)
            in[positions[l]] = static_cast<float>(cuts[l + 1] - cuts[l]) * 0.01f;
        std::vector<float> target(outputs);
        for (float& t : target)
            t = static_cast<float>(std::uniform_int_distribution<int>(0, 100)(rng)) * 0.01f;
        samples.in.push_back(std::move(in));
        samples.target.push_back(std::move(target));
    }
    return samples;
}

BenchSamples DenseSamples(uint32_t n, uint32_t outputs) {
    BenchSamples samples = CocktailSamples(n, outputs);
    std::mt19937 rng(n * 37u + outputs);
    for (auto& in : samples.in)
        for (float& x : in)
            if (x == 0.0f)
                x = static_cast<float>(std::uniform_int_distribution<int>(1, 10)(rng)) * 0.001f;
    return samples;
}
