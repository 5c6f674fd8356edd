// The layer-wide activation, derivative and weight update, in both builds, against the extended forms.
#include "NeuralTestSupport.h"

#include "neural/ErrorTerms.h"
#include "neural/ExactRounding.h"
#include "neural/FloatError.h"
#include "neural/OutputSum.h"
#include "neural/Sigmoid.h"
#include "neural/SigmoidBatch.h"
#include "neural/WeightColumn.h"

#include <cmath>

namespace {

using OutputSumForm = float (*)(const neural::OutputSumPass&, bool&);

// The derivatives that the pass into a single output computes along its sum, taken as a layer-wide derive
// form; on the way the sum and the links are checked against the plain chain of additions.
template <OutputSumForm form> bool DeriveAlongSum(const double* exps, float* derivatives, uint32_t n) {
    std::vector<Link> links(n);
    std::vector<float> outputs(n);
    for (uint32_t j = 0; j < n; ++j) {
        // Input and Product start at -1, which no output or product here can equal, so a link that
        // the pass fails to write is noticed.
        links[j] = {-1.0f, 0.001f * static_cast<float>(j % 97) - 0.05f, -1.0f};
        // From 0.7 down to about -0.22, so the sum meets terms of both signs.
        outputs[j] = 1.0f / static_cast<float>(1 + j % 13) - 0.3f;
    }
    bool doubtful = false;
    const float sum = form({links.data(), outputs.data(), n, exps, derivatives}, doubtful);
    // Float addition depends on order: the expected sum starts at 0 and takes the products by
    // rising index, so a form that summed in separate lanes could differ in its last bits.
    float expected = 0.0f;
    for (uint32_t j = 0; j < n; ++j) {
        // The product is rounded to float before it is added, as a separate step; fusing the two
        // would skip a rounding.
        const float product = outputs[j] * links[j].Weight;
        EXPECT_EQ(Bits(links[j].Input), Bits(outputs[j]));
        EXPECT_EQ(Bits(links[j].Product), Bits(product));
        expected = product + expected;
    }
    EXPECT_EQ(Bits(sum), Bits(expected));
    // Passed on unchanged, so callers can treat this wrapper like any other derive form.
    return doubtful;
}

// One set of layer-wide forms under test. The tests run over all entries of Builds() and name the
// entry in a failure.
struct Build {
    const char* name;
    // Takes the gain, the sums, room for outputs and exponentials, and the count. Returns true
    // when an element needs the exact path; the caller then has to settle those elements itself.
    bool (*activate)(float, const float*, float*, double*, uint32_t);
    // Works from the exponentials that activate wrote, so activate has to run first. Its result
    // flags doubtful elements in the same way.
    bool (*derive)(const double*, float*, uint32_t);
    // Returns whether a new weight came out infinite, NaN or negative zero. The float pointer is
    // scratch room for one value per element.
    bool (*update)(const neural::UpdateRun&, float*);
    // Adds delta × Weight of each link to the matching running sum, in place.
    void (*accumulate)(float, const Link*, float*, uint32_t);
};

std::vector<Build> Builds() {
    std::vector<Build> builds = {
        {"portable", neural::detail::ActivateManyPortable, neural::detail::DeriveManyPortable,
         neural::detail::UpdateLinksPortable, neural::detail::AccumulateErrorTermsPortable},
        {"portable, along an output's sum", neural::detail::ActivateManyPortable,
         DeriveAlongSum<neural::detail::SumToOneOutputPortable>, neural::detail::UpdateLinksPortable,
         neural::detail::AccumulateErrorTermsPortable}};
    // The vector forms join only where the processor has the instructions, so a machine without
    // them tests the portable entries alone.
    if (neural::detail::HasAvx2()) {
        builds.push_back({"avx2", neural::detail::ActivateManyAvx2, neural::detail::DeriveManyAvx2,
                          neural::detail::UpdateLinksAvx2, neural::detail::AccumulateErrorTermsAvx2});
        builds.push_back({"avx2, along an output's sum", neural::detail::ActivateManyAvx2,
                          DeriveAlongSum<neural::detail::SumToOneOutputAvx2>, neural::detail::UpdateLinksAvx2,
                          neural::detail::AccumulateErrorTermsAvx2});
    }
    if (neural::detail::HasAvx512())
        builds.push_back({"avx512", neural::detail::ActivateManyAvx512, neural::detail::DeriveManyAvx512,
                          neural::detail::UpdateLinksAvx512, neural::detail::AccumulateErrorTermsAvx512});
    return builds;
}

// Floats for the sweep: every 4099th of magnitude below 90, both signs, and every float around the
// saturation and overflow points.
std::vector<float> SweepFloats() {
    std::vector<float> xs;
    // Stepping through bit patterns rather than values gives each power of two the same share,
    // subnormals included. The step is odd, so the low bits of the significand vary too, and the
    // first round adds both zeros.
    for (uint32_t u = 0; u < 0x42B40000u; u += 4099) {
        xs.push_back(std::bit_cast<float>(u));
        xs.push_back(-std::bit_cast<float>(u));
    }
    for (const float centre : {18.0218277f, -18.0218277f, 87.0f, -87.0f, 88.0f, 88.72f, -88.72f}) {
        float x = centre;
        // Goes 2000 floats down first, so that the 4000 steps up cover both sides of the centre.
        for (int i = 0; i < 2000; ++i)
            x = std::nextafter(x, -INFINITY);
        for (int i = 0; i < 4000; ++i, x = std::nextafter(x, INFINITY))
            xs.push_back(x);
    }
    return xs;
}

TEST(BatchForms, PolynomialExpStaysWithinFourUnitsOfExp) {
    for (const float x : SweepFloats()) {
        // The bound of four units is claimed only from -87 to 88, while the sweep goes further on
        // both sides.
        if (!(x >= -87.0f && x <= 88.0f))
            continue;
        const double fast = neural::PolynomialExp(static_cast<double>(x));
        const double exact = std::exp(static_cast<double>(x));
        // Both values are positive, and the bit patterns of neighbouring positive doubles are
        // consecutive integers, so the difference counts units in the last place.
        const int64_t units = std::bit_cast<int64_t>(fast) - std::bit_cast<int64_t>(exact);
        ASSERT_LE(std::llabs(units), 4) << x;
    }
}

TEST(BatchForms, ActivationAndDerivativeOfWholeLayers) {
    const std::vector<float> xs = SweepFloats();
    // A single layer has no links; this network serves only for its Activation and Derivative.
    const ReferenceNet reference({1}, ProgramRate, 1, 0);
    for (const Build& build : Builds()) {
        SCOPED_TRACE(build.name);
        // 450 leaves a remainder of 2 when divided by 4, 8 or 16, so forms that work in vectors of
        // those widths also have to handle a tail.
        constexpr size_t block = 450;
        size_t exactPath = 0;
        for (size_t start = 0; start + block <= xs.size(); start += block) {
            std::vector<float> x(xs.begin() + static_cast<std::ptrdiff_t>(start),
                                 xs.begin() + static_cast<std::ptrdiff_t>(start + block));
            std::vector<float> out(block), der(block);
            std::vector<double> exps(block);
            const bool doubtful = build.activate(1.0f, x.data(), out.data(), exps.data(), block);
            for (size_t i = 0; i < block; ++i) {
                // The flag covers the block as a whole, so the elements that need the exact path
                // are found one by one and recomputed. The others must already be right as the
                // batch form left them.
                if (neural::ActivationNeedsExact(1.0f, x[i])) {
                    ASSERT_TRUE(doubtful) << x[i];
                    ++exactPath;
                    try {
                        out[i] = neural::FastActivation(1.0f, x[i], exps[i]);
                    } catch (const FloatError&) {
                        x[i] = 0.0f; // leave this element out of the derivatives
                        // 1 is the exponential of 0, so the pair stays consistent and the
                        // derivative check below still holds for this element.
                        exps[i] = 1.0;
                        continue;
                    }
                }
                ASSERT_EQ(Bits(out[i]), Bits(static_cast<float>(reference.Activation(x[i])))) << x[i];
            }
            const bool doubtfulDerivative = build.derive(exps.data(), der.data(), block);
            for (size_t i = 0; i < block; ++i) {
                // For such an element only the flag is promised; the derivative written for it is
                // not compared.
                if (neural::DerivativeNeedsExact(exps[i])) {
                    ASSERT_TRUE(doubtfulDerivative);
                    continue;
                }
                ASSERT_EQ(Bits(der[i]), Bits(static_cast<float>(reference.Derivative(x[i])))) << x[i];
            }
        }
        // The sweep reaches the exact path (overflow, underflow, near midpoints) but rarely.
        EXPECT_GT(exactPath, 0u);
        // If the exact path took a large share, the comparisons would say little about the batch
        // form's own results.
        EXPECT_LT(exactPath, xs.size() / 4);
    }
}

TEST(BatchForms, WeightUpdatesOfColumnsAndRows) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Build& build : Builds()) {
        SCOPED_TRACE(build.name);
        int exactRuns = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            const uint32_t size = std::uniform_int_distribution<uint32_t>(1, 70)(rng);
            // The stride is the distance between neighbouring links of a run: 1 is a contiguous
            // run, while larger ones jump over links as a walk across a weight matrix does.
            const size_t stride = trial % 2 ? 1 : std::uniform_int_distribution<size_t>(1, 9)(rng);
            std::vector<Link> links(size * stride);
            std::vector<double> steps(size);
            std::vector<float> outputs(size), expected(size), scratch(size);
            for (uint32_t j = 0; j < size; ++j) {
                // Scaling by 2^-40 to 2^2 gives changes from far below a weight's last place to
                // larger than the weight.
                const float delta = std::ldexp(unit(rng), std::uniform_int_distribution<int>(-40, 2)(rng));
                steps[j] = static_cast<double>(ProgramRate) * static_cast<double>(delta);
                outputs[j] = unit(rng);
                float w = unit(rng);
                // Now and then a weight the change nearly cancels, or one on the edge of a midpoint.
                if (j % 7 == 3)
                    w = -static_cast<float>(steps[j] * static_cast<double>(outputs[j]));
                // Aims the new weight halfway between two floats. With a change of 0.5, near is
                // 0.75 and the added term 2^-25, so w is 0.25 + 2^-25 and the sum 0.75 + 2^-25,
                // exactly half a last place above 0.75.
                if (j % 11 == 5) {
                    const long double change = static_cast<long double>(steps[j]) * outputs[j];
                    const float near = static_cast<float>(change + 0.25L);
                    w = static_cast<float>(static_cast<long double>(near) - change +
                                           std::ldexp(1.0L, std::ilogb(near) - 24));
                }
                links[j * stride].Weight = w;
                // One rounding to float from the extended sum; this is the result each build has
                // to reproduce bit for bit.
                expected[j] = static_cast<float>(static_cast<long double>(steps[j]) * outputs[j] + w);
            }
            // A column: one output for every step; a row: one step for every output.
            const bool column = trial % 3 == 0;
            // The expectation above pairs steps[j] with outputs[j] and stands for trials with
            // trial % 3 == 2. The other two kinds replace it here, while the links still hold the
            // old weights.
            if (column)
                for (uint32_t j = 0; j < size; ++j)
                    expected[j] = static_cast<float>(static_cast<long double>(steps[j]) * outputs[0] +
                                                     links[j * stride].Weight);
            if (!column && trial % 3 == 1)
                for (uint32_t j = 0; j < size; ++j)
                    expected[j] = static_cast<float>(static_cast<long double>(steps[0]) * outputs[j] +
                                                     links[j * stride].Weight);
            // Every fourth run also writes the pass's Input and Product, from the weights before the change.
            const bool writeInputs = trial % 4 == 0;
            // Has to be taken before the update, which overwrites the weights these products come
            // from.
            std::vector<float> products(size);
            for (uint32_t j = 0; j < size; ++j)
                products[j] = outputs[column ? 0 : j] * links[j * stride].Weight;
            // An increment of 0 holds a vector at its first element: a column repeats outputs[0],
            // a row repeats steps[0], and the third kind moves along both.
            const neural::UpdateRun run{links.data(),   stride,
                                        steps.data(),   size_t{trial % 3 == 1 ? 0u : 1u},
                                        outputs.data(), size_t{column ? 0u : 1u},
                                        size,           writeInputs};
            // Predicts in plain double whether the run holds a hard case: a sum whose exponent
            // lies more than 6 below the change's, as when 1 and a weight near -1 leave about
            // 2^-7, or a sum that MayRoundApart reports. It only feeds the count checked at the
            // end and is not compared with what update returns.
            bool doubtful = false;
            for (uint32_t j = 0; j < size; ++j) {
                const float w = links[j * stride].Weight;
                const double p = steps[trial % 3 == 1 ? 0 : j] * static_cast<double>(outputs[column ? 0 : j]);
                doubtful = doubtful ||
                           neural::ExponentField(p) > neural::ExponentField(p + static_cast<double>(w)) + 6 ||
                           neural::MayRoundApart(p + static_cast<double>(w), 512, 126);
            }
            exactRuns += doubtful;
            const bool unsafe = build.update(run, scratch.data());
            bool anyUnsafe = false;
            for (uint32_t j = 0; j < size; ++j) {
                ASSERT_EQ(Bits(links[j * stride].Weight), Bits(expected[j])) << trial << ' ' << j;
                // Without writeInputs, Input and Product must keep the zeros the links were
                // created with.
                ASSERT_EQ(Bits(links[j * stride].Input), writeInputs ? Bits(outputs[column ? 0 : j]) : 0u);
                ASSERT_EQ(Bits(links[j * stride].Product), writeInputs ? Bits(products[j]) : 0u);
                const uint32_t bits = Bits(expected[j]);
                // An exponent field of all ones means infinity or NaN; 0x80000000 is negative
                // zero. The returned flag must be set exactly when one of these occurs in the run.
                anyUnsafe = anyUnsafe || (bits & 0x7F800000u) == 0x7F800000u || bits == 0x80000000u;
            }
            EXPECT_EQ(unsafe, anyUnsafe);
        }
        // Guards the trials themselves: too few hard cases would leave the exact path almost
        // untested.
        EXPECT_GT(exactRuns, 100);
    }
}

// One trial's inputs of an error-term accumulation.
struct AccumulationTrial {
    // One factor shared by all links of the trial.
    float delta;
    std::vector<Link> links;
    // The sums so far, one per link; accumulate overwrites them with the results.
    std::vector<float> acc;
};

// Runs 2000 trials from makeTrial through every build: each sum must be the extended form's, and the plain
// double form must be wrong for at least one of them, or the trials would not test anything.
template <typename MakeTrial> void ExpectAccumulationsAsExtended(uint32_t seed, MakeTrial makeTrial) {
    // Seeded once, not per build, so each build gets the next 2000 trials. Repeating a failure of
    // a later build therefore needs the earlier builds' draws as well.
    std::mt19937 rng(seed);
    for (const Build& build : Builds()) {
        SCOPED_TRACE(build.name);
        int plainDoubleWrong = 0;
        for (int trial = 0; trial < 2000; ++trial) {
            AccumulationTrial in = makeTrial(rng);
            const auto n = static_cast<uint32_t>(in.acc.size());
            std::vector<float> expected(n);
            // Expected values come first because accumulate replaces the sums they start from.
            for (uint32_t j = 0; j < n; ++j) {
                const float w = in.links[j].Weight;
                expected[j] = static_cast<float>(static_cast<long double>(in.delta) * w + in.acc[j]);
                // The plain form rounds the sum to double and then again to float. When the first
                // rounding lands on a midpoint, the second can go the wrong way.
                plainDoubleWrong +=
                    Bits(static_cast<float>(static_cast<double>(in.delta) * static_cast<double>(w) +
                                            static_cast<double>(in.acc[j]))) != Bits(expected[j]);
            }
            build.accumulate(in.delta, in.links.data(), in.acc.data(), n);
            for (uint32_t j = 0; j < n; ++j)
                ASSERT_EQ(Bits(in.acc[j]), Bits(expected[j])) << trial << ' ' << j;
        }
        EXPECT_GT(plainDoubleWrong, 0);
    }
}

TEST(BatchForms, ErrorTermAccumulationOnMidpoints) {
    // delta × w = ±ulp(acc) / 2 × (1 − k² 2^-2t) puts the sum next to a midpoint for some elements.
    ExpectAccumulationsAsExtended(31, [](std::mt19937& rng) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const uint32_t n = std::uniform_int_distribution<uint32_t>(1, 64)(rng);
        const int t = std::uniform_int_distribution<int>(12, 22)(rng);
        const float k = static_cast<float>(std::uniform_int_distribution<int>(1, 15)(rng));
        // With k = 1 and t = 16 the product falls short of half a last place by a factor of 1 -
        // 2^-32. For acc near 2^e that shortfall is about 2^(e-56), below what a double can hold
        // next to acc but within the 64-bit significand of the extended form.
        AccumulationTrial in{1 - k * std::ldexp(1.0f, -t), std::vector<Link>(n), std::vector<float>(n)};
        for (uint32_t j = 0; j < n; ++j) {
            in.acc[j] = std::ldexp(unit(rng), std::uniform_int_distribution<int>(-20, 5)(rng));
            // The distance from the magnitude of acc to the next float above it, which is its last
            // place.
            const float ulp = std::nextafter(std::fabs(in.acc[j]), INFINITY) - std::fabs(in.acc[j]);
            // Every third weight is built for a midpoint, with a random sign so that it is met
            // from both sides; the rest are ordinary values.
            in.links[j].Weight =
                j % 3 == 0 ? std::copysign(ulp / 2, unit(rng)) * (1 + k * std::ldexp(1.0f, -t)) : unit(rng);
        }
        return in;
    });
}

TEST(BatchForms, ErrorTermAccumulationBelowTheNormalRange) {
    // Sums among the subnormal floats, whose last place is 2^-149 whatever their size: delta × w sits just
    // under half of it, so a sum carried in double lands on a midpoint where the extended one does not, and
    // a midpoint test made for normal floats cannot see it.
    ExpectAccumulationsAsExtended(37, [](std::mt19937& rng) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const uint32_t n = std::uniform_int_distribution<uint32_t>(8, 40)(rng);
        const int t = std::uniform_int_distribution<int>(20, 24)(rng);
        const int k = std::uniform_int_distribution<int>(1, 15)(rng);
        const float offset = static_cast<float>(k) * std::ldexp(1.0f, -t);
        // Every other weight makes delta × w = 2^-150 (1 - offset²), just under half a last place.
        const float nearHalf = std::ldexp(1.0f + offset, -110);
        // Splitting 2^-150 into about 2^-40 and 2^-110 keeps both factors in the normal range,
        // where a float has its full precision; only the sums are subnormal.
        AccumulationTrial in{std::ldexp(1.0f - offset, -40), std::vector<Link>(n), std::vector<float>(n)};
        for (uint32_t j = 0; j < n; ++j) {
            // Whole multiples of 2^-149 from 1 to 2^23 - 1 are exactly the nonzero subnormal
            // magnitudes; 2^23 of them would be 2^-126, the smallest normal float.
            const int units = std::uniform_int_distribution<int>(1, (1 << 23) - 1)(rng);
            in.acc[j] = std::copysign(std::ldexp(static_cast<float>(units), -149), unit(rng));
            in.links[j].Weight =
                j % 2 == 0 ? std::copysign(nearHalf, unit(rng)) : std::ldexp(unit(rng), -110);
        }
        return in;
    });
}

} // namespace
