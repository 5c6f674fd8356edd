// The column passes on the source-major copy of the weights and the first step of the error terms, in both
// builds, against the scalar exact forms.
#include "NeuralTestSupport.h"

#include "neural/ColumnCopy.h"
#include "neural/ErrorTerms.h"
#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// The passes of one build behind common signatures, so that each test can run the same checks on
// whichever builds the processor offers.
struct CopyBuild {
    const char* name;
    // Takes the column, one step per link, the source's output, whether Input and Product are
    // still to be written, and scratch room for as many floats as the column has links. Returns
    // whether a new weight came out infinite, NaN or -0.
    bool (*update)(const neural::ColumnCopy&, const double*, float, bool, float*);
    void (*sum)(const float*, const uint32_t*, uint32_t, const float*, size_t, uint32_t, float*);
    void (*clear)(const neural::ColumnCopy&);
    void (*write)(const neural::ColumnCopy&, float);
    // Returns whether a product was not finite; the caller must then not rely on the terms
    // written.
    bool (*start)(float, const Link*, float*, uint32_t);
};

// The portable build is always in the list, the wide ones only where the processor has them, so
// calling an entry cannot hit an unknown instruction. On a plain processor the tests therefore
// cover fewer builds.
std::vector<CopyBuild> CopyBuilds() {
    std::vector<CopyBuild> builds = {{"portable", neural::detail::UpdateColumnPortable,
                                      neural::detail::SumColumnsPortable, neural::detail::ClearColumnPortable,
                                      neural::detail::WriteColumnInputsPortable,
                                      neural::detail::StartErrorTermsPortable}};
    if (neural::detail::HasAvx2())
        builds.push_back({"avx2", neural::detail::UpdateColumnAvx2, neural::detail::SumColumnsAvx2,
                          neural::detail::ClearColumnAvx2, neural::detail::WriteColumnInputsAvx2,
                          neural::detail::StartErrorTermsAvx2});
    // The error terms have no form of their own here: this entry runs the AVX2 one again.
    if (neural::detail::HasAvx512())
        builds.push_back({"avx512", neural::detail::UpdateColumnAvx512, neural::detail::SumColumnsAvx512,
                          neural::detail::ClearColumnAvx512, neural::detail::WriteColumnInputsAvx512,
                          neural::detail::StartErrorTermsAvx2});
    return builds;
}

// A column of size links stride records apart, as in a gap, with other records around them that no pass
// may touch; the array ends either just after the column's last link or a few records further.
struct ColumnArray {
    std::vector<Link> links;
    // Points into links and into the caller's weights, so both must outlive it. Moving the struct
    // keeps the buffer of links; a copy would still point into the original.
    neural::ColumnCopy column;
};

// Needs size of at least 1, since size - 1 is unsigned and would wrap. With size 3 and stride 4
// the array has 2 × 4 + 1 = 9 records when it ends at the last link, otherwise 12.
ColumnArray MakeColumn(std::mt19937& rng, uint32_t size, std::vector<float>& weights) {
    const size_t stride = std::uniform_int_distribution<size_t>(1, 9)(rng);
    const bool endsArray = std::uniform_int_distribution<int>(0, 1)(rng) == 0;
    ColumnArray array;
    array.links.resize((size - 1) * stride + (endsArray ? 1 : stride));
    // These marker values show a stray write to a neighbour. They also stay in Input and Product
    // of the column's own links, so a pass that forgets to write those shows too.
    for (Link& link : array.links)
        link = {-7.0f, -8.0f, -9.0f};
    for (uint32_t j = 0; j < size; ++j)
        array.links[j * stride].Weight = weights[j];
    array.column = {array.links.data(), stride, weights.data(), size};
    return array;
}

// Every record of the array: the column's links as expected, all others as they were.
void ExpectColumn(const ColumnArray& array, const std::vector<Link>& before,
                  const std::vector<Link>& expected) {
    const size_t stride = array.column.stride;
    for (size_t e = 0; e < array.links.size(); ++e) {
        // With stride 4, record 8 is link 2 of the column and record 9 a neighbour. Fewer than
        // stride records may follow the last link, or e / stride would run past the end of
        // expected.
        const Link& want = e % stride == 0 ? expected[e / stride] : before[e];
        // A failed ASSERT leaves only this function; the calling test goes on with its own checks.
        ASSERT_EQ(Bits(array.links[e].Input), Bits(want.Input)) << "record " << e;
        ASSERT_EQ(Bits(array.links[e].Weight), Bits(want.Weight)) << "record " << e;
        ASSERT_EQ(Bits(array.links[e].Product), Bits(want.Product)) << "record " << e;
    }
}

// An output whose products with the program's rate times the floats d × 2^E are 2^E (1 + t), t in
// (2^-38, 2^-31): added to a weight whose last unit is 2^(E + 1) and last bit 0, such a change lands above a
// midpoint between two floats by less than a double resolves and more than extended precision does.
std::pair<float, float> MidpointOutput(std::mt19937& rng) {
    // Draws until the remainder falls in the wanted range, as rounding delta to a float decides
    // where it lands.
    for (;;) {
        const float output = std::uniform_real_distribution<float>(0.5f, 1.0f)(rng);
        const double rateTimesOutput = static_cast<double>(ProgramRate) * static_cast<double>(output);
        // The nearest float to the reciprocal, so that rate × delta × output comes close to 1 but
        // seldom hits it.
        const float delta = static_cast<float>(1.0 / (rateTimesOutput));
        const double step = static_cast<double>(ProgramRate) * static_cast<double>(delta);
        const double x = step * static_cast<double>(output);
        // The product needs more bits than a double has, so x is already rounded. The fused step
        // recovers exactly what that rounding lost, without which t would be too coarse to judge.
        const double t = (x - 1.0) + std::fma(step, static_cast<double>(output), -x);
        if (t > 0x1p-38 && t < 0x1p-31)
            return {output, delta};
    }
}

// Runs random columns, with hard cases mixed in, through each build and compares links, copy and
// returned flag with a long double calculation. This needs a long double with more precision than
// double. The generator is not reseeded between builds, so the same trial number means a different
// column in each.
TEST(CopyForms, ColumnUpdateMatchesTheExtendedFormInLinksAndCopy) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const CopyBuild& build : CopyBuilds()) {
        SCOPED_TRACE(build.name);
        int exactColumns = 0, doubleWrong = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            // Lengths from 1 to 70 include columns shorter than one vector and ones that leave a
            // remainder after the last full vector.
            const uint32_t size = std::uniform_int_distribution<uint32_t>(1, 70)(rng);
            std::vector<float> weights(size), scratch(size);
            std::vector<double> steps(size);
            // Every fifth trial scales the output by 2^-30, which makes most changes tiny beside
            // their weights. A midpoint trial replaces this output again.
            float output = trial % 5 == 0 ? std::ldexp(unit(rng), -30) : unit(rng);
            const bool midpoints = trial % 4 == 1;
            float midpointDelta = 0.0f;
            if (midpoints)
                std::tie(output, midpointDelta) = MidpointOutput(rng);
            bool doubtful = false;
            for (uint32_t j = 0; j < size; ++j) {
                const float delta = std::ldexp(unit(rng), std::uniform_int_distribution<int>(-40, 2)(rng));
                // Exact: two 24-bit significands give at most 48 bits, and a double holds 53.
                steps[j] = static_cast<double>(ProgramRate) * static_cast<double>(delta);
                float w = unit(rng);
                // Now and then a weight the change nearly cancels, or one on the edge of a midpoint.
                if (j % 7 == 3)
                    w = -static_cast<float>(steps[j] * static_cast<double>(output));
                // Adding the change to this w gives about near plus half its last unit. For near
                // in [0.25, 0.5) ilogb is -2, the last unit 2^-25 and the added half 2^-26.
                // Rounding w to a float moves the sum slightly to one side of the midpoint.
                if (j % 11 == 5) {
                    const long double change = static_cast<long double>(steps[j]) * output;
                    const float near = static_cast<float>(change + 0.25L);
                    w = static_cast<float>(static_cast<long double>(near) - change +
                                           std::ldexp(1.0L, std::ilogb(near) - 24));
                }
                // Overrides the cases above for two links in three. With scale 0 and the smallest
                // mantissa, w is 2^24, whose last unit is 2, and the change is 1 + t. A double
                // drops t, sees a tie and rounds back to 2^24; extended precision keeps t and
                // rounds up to 2^24 + 2.
                if (midpoints && j % 3 != 2) {
                    const int scale = std::uniform_int_distribution<int>(-3, 3)(rng);
                    steps[j] = static_cast<double>(ProgramRate) *
                               static_cast<double>(std::ldexp(midpointDelta, scale));
                    const int evenMantissa =
                        (1 << 23) + 2 * std::uniform_int_distribution<int>(0, (1 << 22) - 1)(rng);
                    w = std::ldexp(static_cast<float>(evenMantissa), scale + 1);
                }
                weights[j] = w;
                const double p = steps[j] * static_cast<double>(output);
                // Marks the column if one weight is hard: either the weight nearly cancels the
                // change, leaving a sum whose exponent is more than 6 below the product's, or the
                // sum is one that MayRoundApart reports.
                doubtful = doubtful ||
                           neural::ExponentField(p) > neural::ExponentField(p + static_cast<double>(w)) + 6 ||
                           neural::MayRoundApart(p + static_cast<double>(w), 512, 126);
            }
            exactColumns += doubtful;
            const bool writeInputs = trial % 2 == 0;
            // Must come after the weights are final, because it copies them into the links and
            // keeps a pointer to them for the update.
            ColumnArray array = MakeColumn(rng, size, weights);
            // Without writeInputs the pass has written Input and Product already.
            if (!writeInputs)
                for (uint32_t j = 0; j < size; ++j)
                    array.links[j * array.column.stride] = {output, weights[j], output * weights[j]};
            const std::vector<Link> before = array.links;
            std::vector<Link> expected(size);
            // Worked out before the update overwrites weights. Product belongs to the old weight:
            // with output 0.5, step 0.5 and w 0.25 the new weight is 0.5, while Product is 0.125
            // and not 0.25.
            for (uint32_t j = 0; j < size; ++j) {
                const float w = weights[j];
                expected[j] = {output, static_cast<float>(static_cast<long double>(steps[j]) * output + w),
                               output * w};
                // Counts the weights for which rounding first to double and then to float gives
                // another result than the extended form.
                doubleWrong +=
                    Bits(static_cast<float>(std::fma(steps[j], static_cast<double>(output),
                                                     static_cast<double>(w)))) != Bits(expected[j].Weight);
            }
            const bool unsafe = build.update(array.column, steps.data(), output, writeInputs, scratch.data());
            // Both modes must end in the same records, whether the update wrote Input and Product
            // or found them there.
            ExpectColumn(array, before, expected);
            bool anyUnsafe = false;
            for (uint32_t j = 0; j < size; ++j) {
                ASSERT_EQ(Bits(weights[j]), Bits(expected[j].Weight)) << trial << ' ' << j;
                const uint32_t bits = Bits(expected[j].Weight);
                // All exponent bits set means infinity or NaN, and the sign bit alone is -0. The
                // flag must be raised for these and for nothing else.
                anyUnsafe = anyUnsafe || (bits & 0x7F800000u) == 0x7F800000u || bits == 0x80000000u;
            }
            EXPECT_EQ(unsafe, anyUnsafe);
        }
        // Guards the test itself: if the random data no longer produced enough hard columns, the
        // comparisons above could pass without trying the exact path.
        EXPECT_GT(exactColumns, 100);
        // Some new weights are ones that a fused double alone would get wrong.
        EXPECT_GT(doubleWrong, 100);
    }
}

// A column spanning more than FarColumnBytes, whose update asks for lines ahead: every record as the extended
// form gives it, the nearly cancelled weights too (done exactly), and nothing around the column touched.
TEST(CopyForms, FarColumnUpdateMatchesTheExtendedForm) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // 1003 leaves a remainder for vectors of 8 floats (3) and of 16 (11), so the end of the column
    // is tried as well.
    const uint32_t size = 1003;
    const size_t stride = 400;
    // If the threshold were raised past this column, the test would fail here instead of quietly
    // trying the near form only.
    ASSERT_GE(size * stride * sizeof(Link), neural::detail::FarColumnBytes);
    for (const CopyBuild& build : CopyBuilds()) {
        SCOPED_TRACE(build.name);
        for (const bool writeInputs : {true, false}) {
            const float output = unit(rng);
            std::vector<float> weights(size), scratch(size);
            std::vector<double> steps(size);
            for (uint32_t j = 0; j < size; ++j) {
                const float delta = std::ldexp(unit(rng), std::uniform_int_distribution<int>(-20, 2)(rng));
                steps[j] = static_cast<double>(ProgramRate) * static_cast<double>(delta);
                // Links 40, 137, 234 and so on get a weight that nearly cancels their change.
                weights[j] =
                    j % 97 == 40 ? -static_cast<float>(steps[j] * static_cast<double>(output)) : unit(rng);
            }
            ColumnArray array;
            // The five records after the last link show a write past the column, and are fewer
            // than a stride, as ExpectColumn needs.
            array.links.assign((size - 1) * stride + 1 + 5, Link{-7.0f, -8.0f, -9.0f});
            for (uint32_t j = 0; j < size; ++j)
                array.links[j * stride] = writeInputs ? Link{-7.0f, weights[j], -9.0f}
                                                      : Link{output, weights[j], output * weights[j]};
            array.column = {array.links.data(), stride, weights.data(), size};
            const std::vector<Link> before = array.links;
            std::vector<Link> expected(size);
            for (uint32_t j = 0; j < size; ++j) {
                const float w = weights[j];
                expected[j] = {output, static_cast<float>(static_cast<long double>(steps[j]) * output + w),
                               output * w};
            }
            // The returned flag is not looked at here; the test above compares it.
            build.update(array.column, steps.data(), output, writeInputs, scratch.data());
            ExpectColumn(array, before, expected);
            for (uint32_t j = 0; j < size; ++j)
                ASSERT_EQ(Bits(weights[j]), Bits(expected[j].Weight)) << j;
        }
    }
}

// Checks the three passes that leave weights alone: summing listed columns of the copy, writing
// Input and Product into the links, and clearing them.
TEST(CopyForms, ColumnSumsAndLinkWritesUseTheCopy) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    for (const CopyBuild& build : CopyBuilds()) {
        SCOPED_TRACE(build.name);
        for (int trial = 0; trial < 500; ++trial) {
            const uint32_t size = std::uniform_int_distribution<uint32_t>(1, 70)(rng);
            // A copy of several columns, a few of them listed in ascending order with their inputs.
            const uint32_t width = std::uniform_int_distribution<uint32_t>(1, 9)(rng);
            // The columns lie back to back: weight j of column k is at k × size + j.
            std::vector<float> copy(size_t{width} * size);
            for (float& w : copy)
                w = std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? -unit(rng) * 1e-3f : unit(rng);
            std::vector<uint32_t> columns;
            std::vector<float> inputs;
            for (uint32_t k = 0; k < width; ++k) {
                // A column is listed two times in three. The list may stay empty, and then each
                // sum must be +0.
                if (std::uniform_int_distribution<int>(0, 2)(rng) != 0) {
                    columns.push_back(k);
                    inputs.push_back(k % 4 == 3 ? -0.0f : unit(rng));
                }
            }
            // The 7 must vanish, since the pass sets the sums and does not add to what is there.
            std::vector<float> sums(size, 7.0f);
            // Size is passed twice because the columns are packed without gaps, so their distance
            // equals their length.
            build.sum(inputs.data(), columns.data(), static_cast<uint32_t>(columns.size()), copy.data(), size,
                      size, sums.data());
            for (uint32_t j = 0; j < size; ++j) {
                // Adds in ascending column order from +0. Each addition rounds, so another order
                // could change the last bits.
                float expected = 0.0f;
                for (size_t a = 0; a < columns.size(); ++a)
                    expected = inputs[a] * copy[size_t{columns[a]} * size + j] + expected;
                ASSERT_EQ(Bits(sums[j]), Bits(expected)) << trial << ' ' << j;
            }
            // The first column of the copy serves as the weights for the two link passes.
            std::vector<float> weights(copy.begin(), copy.begin() + size);
            const float input = unit(rng);
            ColumnArray array = MakeColumn(rng, size, weights);
            std::vector<Link> before = array.links, written(size);
            for (uint32_t j = 0; j < size; ++j)
                written[j] = {input, weights[j], input * weights[j]};
            build.write(array.column, input);
            ExpectColumn(array, before, written);
            // A fresh array with marker values again, so that clearing is not helped by what the
            // write left behind.
            ColumnArray cleared = MakeColumn(rng, size, weights);
            before = cleared.links;
            for (uint32_t j = 0; j < size; ++j)
                written[j] = {0.0f, weights[j], 0.0f * weights[j]}; // 0 × w keeps the weight's sign
            build.clear(cleared.column);
            ExpectColumn(cleared, before, written);
        }
    }
}

TEST(CopyForms, FirstErrorTermStepKeepsTheSignOfUnderflowedProducts) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    // Products that are 0 exactly (a zero factor, of either sign) become +0; products that underflow to ±0
    // keep their sign; subnormal, normal and huge products round once.
    const std::vector<float> weights = {0.0f,  -0.0f, tiny, -tiny,          0x1p-100f, -0x1p-100f, 0.375f,
                                        -0.5f, 3e38f, 1.0f, 0x1.000002p-1f, inf,       -inf};
    // The last delta is the largest finite float; times 3e38 it overflows, while the other deltas
    // keep the finite weights' products finite.
    const std::vector<float> deltas = {0.0f, -0.0f, 0x1p-60f, -0x1p-60f, 0.3f, -0.7f, 0x1.fffffep+127f};
    for (const float delta : deltas) {
        std::vector<Link> links(weights.size());
        for (size_t j = 0; j < weights.size(); ++j)
            links[j].Weight = weights[j];
        // The 5 must not show in the result: this first step stores its products instead of adding
        // to the old terms.
        std::vector<float> acc(weights.size(), 5.0f);
        neural::StartErrorTerms(delta, links.data(), acc.data(), static_cast<uint32_t>(acc.size()));
        for (size_t j = 0; j < weights.size(); ++j) {
            const float expected = neural::MultiplyAdd(delta, weights[j], 0.0f);
            EXPECT_EQ(Bits(acc[j]), Bits(expected)) << delta << ' ' << weights[j];
        }
        for (const CopyBuild& build : CopyBuilds()) {
            std::vector<float> fast(weights.size(), 5.0f);
            // Leaves out the last two weights, the infinities, so that only an overflowing product
            // can raise the flag.
            const bool nonFinite =
                build.start(delta, links.data(), fast.data(), static_cast<uint32_t>(fast.size() - 2));
            EXPECT_EQ(nonFinite, delta > 1e38f) << build.name;
            // Terms are compared only when the flag is down. Adding 0.0L turns an exact -0 product
            // into +0, while a product too small for a float is still nonzero in long double and
            // keeps its sign when cast.
            for (size_t j = 0; !nonFinite && j + 2 < weights.size(); ++j)
                EXPECT_EQ(Bits(fast[j]),
                          Bits(static_cast<float>(static_cast<long double>(delta) * weights[j] + 0.0L)))
                    << build.name << ' ' << delta << ' ' << weights[j];
        }
    }
    // -0 from an underflow, against +0 from a zero factor.
    Link link;
    // The product is -2^-160, below the smallest subnormal 2^-149, so it becomes -0 only when
    // rounded to a float.
    link.Weight = -0x1p-100f;
    float acc = 1.0f;
    neural::StartErrorTerms(0x1p-60f, &link, &acc, 1);
    EXPECT_EQ(Bits(acc), 0x80000000u);
    // Here the product is exactly -0 already, and adding +0 makes it +0.
    link.Weight = -0.0f;
    neural::StartErrorTerms(0x1p-60f, &link, &acc, 1);
    EXPECT_EQ(Bits(acc), 0u);
}

} // namespace
