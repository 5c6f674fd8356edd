// The double-precision forms of the extended steps against the extended ones, on cases built to fall next
// to a midpoint between two floats, where a plain double computation rounds the other way.
#include "NeuralTestSupport.h"

#include "neural/ExactRounding.h"
#include "neural/FloatError.h"
#include "neural/Sigmoid.h"

#include <cmath>

namespace {

double D(float v) {
    return static_cast<double>(v);
}

float Ulp(float f) {
    return std::nextafter(std::fabs(f), INFINITY) - std::fabs(f);
}

TEST(ExactRounding, MultiplyAddOnAHandBuiltMidpoint) {
    // c + ulp/2 − ulp × 2^-33 is exact in extended (57 bits) and rounds down to c; in double it rounds
    // onto the midpoint, which then goes to the even neighbour c + ulp.
    for (const float c : {1.0000001f, 3.0000002f, -1.0000001f, 0x1.000002p-100f, 0x1.fffffep100f}) {
        ASSERT_EQ(Bits(c) & 1u, 1u);
        const float a = std::copysign(Ulp(c) / 2 * (1 + 0x1p-16f), c), b = 1 - 0x1p-16f;
        const float literal = static_cast<float>(static_cast<long double>(a) * b + c);
        const float plainDouble = static_cast<float>(D(a) * D(b) + D(c));
        EXPECT_EQ(Bits(literal), Bits(c));
        EXPECT_NE(Bits(plainDouble), Bits(literal));
        EXPECT_EQ(Bits(neural::MultiplyAdd(a, b, c)), Bits(literal)) << c;
    }
}

TEST(ExactRounding, WeightUpdateOnAHandBuiltMidpoint) {
    bool unsafe = false;
    for (const uint32_t bits : {0x3E99999Bu, 0xBE99999Bu, 0x3F800001u, 0x12800001u}) {
        const float w = std::bit_cast<float>(bits);
        const double step = D(std::copysign(Ulp(w) / 2 * (1 + 0x1p-16f), w)) * D(1 - 0x1p-16f);
        const float output = 1.0f;
        const float literal = static_cast<float>(static_cast<long double>(step) * output + w);
        const float plainDouble = static_cast<float>(step * D(output) + D(w));
        EXPECT_EQ(Bits(literal), Bits(w));
        EXPECT_NE(Bits(plainDouble), Bits(literal));
        EXPECT_EQ(Bits(neural::UpdateWeight(step, output, w, unsafe)), Bits(literal)) << w;
    }
}

// Random cases steered next to midpoints: c (or the weight) is chosen so that the sum lands within a few
// units of the double's last place of a midpoint.
TEST(ExactRounding, SteeredRandomCasesAgreeWithExtendedPrecision) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> scale(-30, 10);
    int plainMultiplyAddWrong = 0, plainUpdateWrong = 0;
    bool unsafe = false;
    std::uniform_int_distribution<int> fine(12, 22), small(1, 15), shift(-8, 8);
    for (int i = 0; i < 200'000; ++i) {
        // a × b = ±ulp(c) / 2 × (1 − k² 2^-2t), split unevenly between a and b.
        const float c = std::ldexp(unit(rng), scale(rng));
        const int t = fine(rng), s = shift(rng);
        const float k = static_cast<float>(small(rng));
        const float a = std::ldexp(std::copysign(Ulp(c) / 2, unit(rng)) * (1 + k * std::ldexp(1.0f, -t)), s);
        const float b = std::ldexp(1 - k * std::ldexp(1.0f, -t), -s);
        const double product = D(a) * D(b);
        const float literal = static_cast<float>(static_cast<long double>(a) * b + c);
        ASSERT_EQ(Bits(neural::MultiplyAdd(a, b, c)), Bits(literal)) << a << ' ' << b << ' ' << c;
        plainMultiplyAddWrong += Bits(static_cast<float>(product + D(c))) != Bits(literal);

        // The weight update: step = rate × delta, times an output, plus a weight steered the same way.
        const float rate = ProgramRate, delta = std::ldexp(unit(rng), scale(rng)), output = unit(rng);
        const double step = D(rate) * D(delta);
        const long double change = static_cast<long double>(step) * output;
        const float target = static_cast<float>(change);
        const long double mid = static_cast<long double>(target) + (i % 3 ? 0.5L : -0.5L) * Ulp(target);
        const float weight = static_cast<float>(mid - change);
        const float updated = static_cast<float>(change + weight);
        ASSERT_EQ(Bits(neural::UpdateWeight(step, output, weight, unsafe)), Bits(updated))
            << step << ' ' << output << ' ' << weight;
        plainUpdateWrong += Bits(static_cast<float>(step * D(output) + D(weight))) != Bits(updated);
    }
    // The cases do reach the rare disagreements that the checks are there for.
    EXPECT_GT(plainMultiplyAddWrong, 0);
    EXPECT_GT(plainUpdateWrong, 0);
}

TEST(ExactRounding, CancellingWeightUpdates) {
    bool unsafe = false;
    // The change almost cancels the weight: the result is far smaller than both terms.
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(0.5f, 1.0f);
    for (int i = 0; i < 100'000; ++i) {
        const float w = unit(rng), output = unit(rng);
        const float delta = -static_cast<float>(D(w) / (D(ProgramRate) * D(output)));
        const double step = D(ProgramRate) * D(delta);
        const float literal = static_cast<float>(static_cast<long double>(step) * output + w);
        ASSERT_EQ(Bits(neural::UpdateWeight(step, output, w, unsafe)), Bits(literal)) << w << ' ' << output;
    }
}

TEST(ExactRounding, SigmoidFormsMatchOnASweepOfFloats) {
    // Every 1021st float, and every float around the saturation and overflow points.
    const ReferenceNet reference({1}, ProgramRate, 1, 0);
    auto check = [&](float x) {
        double e = 0.0;
        float fast = 0.0f;
        bool fastThrew = false, extendedThrew = false;
        try {
            fast = neural::FastActivation(1.0f, x, e);
        } catch (const FloatError&) {
            fastThrew = true;
        }
        float extended = 0.0f;
        try {
            extended = static_cast<float>(reference.Activation(x));
        } catch (const FloatError&) {
            extendedThrew = true;
        }
        ASSERT_EQ(fastThrew, extendedThrew) << x;
        if (fastThrew)
            return;
        ASSERT_EQ(Bits(fast), Bits(extended)) << x;
        float derivative = 0.0f, expected = 0.0f;
        fastThrew = extendedThrew = false;
        try {
            derivative = neural::FastDerivativeGainOne(x, e);
        } catch (const FloatError&) {
            fastThrew = true;
        }
        try {
            expected = static_cast<float>(reference.Derivative(x));
        } catch (const FloatError&) {
            extendedThrew = true;
        }
        ASSERT_EQ(fastThrew, extendedThrew) << x;
        if (!fastThrew) {
            ASSERT_EQ(Bits(derivative), Bits(expected)) << x;
        }
    };
    // Magnitudes up to 90, past the overflow of both forms, then a few of every larger kind.
    for (uint32_t u = 0; u < 0x42B40000u; u += 1021) {
        check(std::bit_cast<float>(u));
        check(-std::bit_cast<float>(u));
    }
    for (const float x : {100.0f, -100.0f, 1e30f, -1e30f, INFINITY, -INFINITY, NAN})
        check(x);
    for (const float centre : {18.0218277f, -18.0218277f, 88.72f, -88.72f}) {
        float x = centre;
        for (int i = 0; i < 5000; ++i)
            x = std::nextafter(x, -INFINITY);
        for (int i = 0; i < 10000; ++i, x = std::nextafter(x, INFINITY))
            check(x);
    }
}

} // namespace
