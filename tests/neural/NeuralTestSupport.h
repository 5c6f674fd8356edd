#pragma once
#include "FixedSecond.h"
#include "FloatBits.h"
#include "ReferenceNet.h"
#include "neural/NeuralNet.h"
#include "neural/SigmoidBatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// The learning rate of the program's networks: the float 0x3E99999A.
inline constexpr float ProgramRate = 0x1.333334p-2f;

// Builds the engine with the clock fixed at second.
CNeuralNet MakeNet(const std::vector<uint16_t>& sizes, int64_t second, float rate = ProgramRate,
                   uint16_t gain = 1);

// Every neuron and link field of net and reference, bit for bit; names the first difference.
testing::AssertionResult SameState(const CNeuralNet& net, const ReferenceNet& reference);

// Sets the weight of one link in both networks.
void SetWeight(CNeuralNet& net, ReferenceNet& reference, size_t gap, size_t element, float weight);

// Input vectors like a cocktail's: 3 to 5 non-zero shares in whole percent adding up to 100, each the
// float share × 0.01 at a random position, 0 elsewhere; and targets like ratings set on a slider.
class CocktailSampler {
public:
    CocktailSampler(uint32_t inputs, uint32_t outputs, uint32_t seed)
        : inputs_(inputs), outputs_(outputs), rng_(seed) {}
    std::vector<float> Inputs();
    std::vector<float> Targets();

private:
    uint32_t inputs_;
    uint32_t outputs_;
    std::mt19937 rng_;
};

// The builds of the vectorised passes that this processor can run, the plain one first, with their names.
std::vector<std::pair<neural::detail::Build, const char*>> AvailableBuilds();

// Makes the network use one build while it lives, then the widest again.
class UsingBuild {
public:
    explicit UsingBuild(neural::detail::Build build) { neural::detail::UseBuild(build); }
    ~UsingBuild() { neural::detail::UseBuild(neural::detail::BestBuild()); }
    UsingBuild(const UsingBuild&) = delete;
    UsingBuild& operator=(const UsingBuild&) = delete;
};
