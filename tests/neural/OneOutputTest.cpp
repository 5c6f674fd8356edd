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
    // Changes step × output = 2^E (1 + t), t in (2^-38, 2^-31), added to weights whose last unit is 2^(E + 1)
    // and last bit 0: the sums lie above a midpoint between two floats by less than a double resolves (the
    // double forms, fused or not, fall on the midpoint and round to even) and more than extended precision
    // does. Outputs within [-1, 1], as the activation gives them.
    for (;;) {
        const float output = std::uniform_real_distribution<float>(0.5f, 1.0f)(rng);
        const float d =
            static_cast<float>(1.0 / (static_cast<double>(ProgramRate) * static_cast<double>(output)));
        const double s = static_cast<double>(ProgramRate) * static_cast<double>(d);
        const double x = s * static_cast<double>(output);
        const double t = (x - 1.0) + std::fma(s, static_cast<double>(output), -x);
        if (!(t > 0x1p-38 && t < 0x1p-31))
            continue;
        OneOutputCase above{"AboveMidpoint", random(27), random(27), random(27), d, s};
        for (size_t j = 0; j < above.weights.size(); ++j) {
            // An ordinary link now and then, and in the last three, which come after the groups of eight.
            if (j % 5 == 4 || j >= 24)
                continue;
            const int e = -static_cast<int>(j % 4);
            const int evenMantissa =
                (1 << 23) + 2 * std::uniform_int_distribution<int>(0, (1 << 22) - 1)(rng);
            above.outputs[j] = (j % 3 ? 1.0f : -1.0f) * std::ldexp(output, e);
            above.weights[j] = (j % 3 ? 1.0f : -1.0f) * std::ldexp(static_cast<float>(evenMantissa), e + 1);
        }
        cases.push_back(above);
        break;
    }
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
