// The one-output gap's single pass (hidden error terms and weight update together), in both builds, against
// the literal extended-precision forms.
#include "NeuralTestSupport.h"

#include "neural/OneOutput.h"
#include "neural/SigmoidBatch.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

struct OneOutputCase {
    const char* name;
    std::vector<float> weights, outputs, derivatives;
    float delta;
    double step;
};

// The extended forms: the error term's first step rounded to float, times the derivative; the weight change
// carried in extended precision and rounded once.
void LiteralStep(const OneOutputCase& c, std::vector<float>& deltas, std::vector<float>& weights) {
    for (size_t j = 0; j < c.weights.size(); ++j) {
        const float acc = static_cast<float>(
            static_cast<long double>(c.delta) * static_cast<long double>(c.weights[j]) + 0.0L);
        deltas[j] =
            static_cast<float>(static_cast<long double>(c.derivatives[j]) * static_cast<long double>(acc));
        weights[j] =
            static_cast<float>(static_cast<long double>(c.step) * static_cast<long double>(c.outputs[j]) +
                               static_cast<long double>(c.weights[j]));
    }
}

std::vector<OneOutputCase> Cases() {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto random = [&](size_t n) {
        std::vector<float> v(n);
        for (float& x : v)
            x = unit(rng);
        return v;
    };
    std::vector<OneOutputCase> cases;
    const float delta = -0.0371f;
    const double step = static_cast<double>(0.3f) * static_cast<double>(delta);
    cases.push_back({"Ordinary", random(37), random(37), random(37), delta, step});
    // Updates landing next to a midpoint between two floats (1 + 2^-24 and a little more or less), which
    // extended precision must decide.
    OneOutputCase nearMidpoint{"NearMidpoint", random(21), random(21), random(21), 0.5f, 0.0};
    const float a = 1.0f + 0x1p-23f, b = 0x1p-24f * (1.0f - 0x1p-23f);
    nearMidpoint.step = static_cast<double>(a) * static_cast<double>(b);
    for (size_t j = 0; j < nearMidpoint.weights.size(); ++j) {
        nearMidpoint.weights[j] = j % 2 ? 1.0f : -1.0f;
        nearMidpoint.outputs[j] = (j % 3 ? 1.0f : -1.0f) * (j % 4 ? a : 1.0f);
    }
    cases.push_back(nearMidpoint);
    // An infinite weight and a product that underflows to -0: the error terms' general path.
    OneOutputCase awkward{"NonFinite", random(19), random(19), random(19), 0x1p-100f, 0x1p-90};
    awkward.weights[3] = std::numeric_limits<float>::infinity();
    awkward.weights[5] = -0x1p-60f;
    cases.push_back(awkward);
    // Products that underflow to -0 and +0 with every value finite, in the eight-wide groups and after them.
    OneOutputCase underflow{"Underflow", random(29), random(29), random(29), -0x1p-100f, 0x1p-90};
    for (size_t j : {1u, 6u, 13u, 26u})
        underflow.weights[j] = (j % 2 ? 1.0f : -1.0f) * 0x1p-60f;
    underflow.weights[9] = -0.0f;
    underflow.weights[10] = 0.0f;
    cases.push_back(underflow);
    // An error term that overflows to infinity from finite factors, and one that is NaN (0 × infinity).
    OneOutputCase overflow{"ErrorTermOverflow", random(16), random(16), random(16), 0x1p100f, 0.0};
    overflow.weights[2] = 0x1p27f;
    overflow.derivatives[2] = 4.0f;
    overflow.weights[12] = std::numeric_limits<float>::infinity();
    overflow.derivatives[12] = 0.0f;
    cases.push_back(overflow);
    return cases;
}

TEST(OneOutput, PassMatchesTheExtendedFormsInEveryBuild) {
    for (const auto& [build, buildName] : AvailableBuilds()) {
        const UsingBuild using_(build);
        for (const OneOutputCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " " + buildName);
            const size_t n = c.weights.size();
            std::vector<Link> links(n);
            std::vector<Neuron> hidden(n);
            for (size_t j = 0; j < n; ++j) {
                links[j].Weight = c.weights[j];
                links[j].Input = 0.25f;
                links[j].Product = -0.5f;
                hidden[j].Output = c.outputs[j];
                hidden[j].Sum = 0.125f;
            }
            std::vector<float> scratch(n), deltas(n), weights(n);
            std::vector<double> steps(n);
            constexpr float rate = 0x1.333334p-2f;
            const bool finite =
                neural::LearnOneOutputGap({links.data(), hidden.data(), c.derivatives.data(), c.delta, c.step,
                                           static_cast<uint32_t>(n), rate, steps.data()},
                                          scratch.data());
            LiteralStep(c, deltas, weights);
            bool allFinite = true;
            for (size_t j = 0; j < n; ++j) {
                EXPECT_EQ(Bits(hidden[j].Delta), Bits(deltas[j])) << "delta " << j;
                const double step = static_cast<double>(rate) * static_cast<double>(deltas[j]);
                EXPECT_EQ(std::bit_cast<uint64_t>(steps[j]), std::bit_cast<uint64_t>(step)) << "step " << j;
                allFinite = allFinite && std::isfinite(deltas[j]);
                EXPECT_EQ(Bits(links[j].Weight), Bits(weights[j])) << "weight " << j;
                // Nothing else is written.
                EXPECT_EQ(Bits(links[j].Input), Bits(0.25f));
                EXPECT_EQ(Bits(links[j].Product), Bits(-0.5f));
                EXPECT_EQ(Bits(hidden[j].Output), Bits(c.outputs[j]));
                EXPECT_EQ(Bits(hidden[j].Sum), Bits(0.125f));
            }
            EXPECT_EQ(finite, allFinite);
        }
    }
}

} // namespace
