// The column passes on the source-major copy of the weights and the first step of the error terms, in both
// builds, against the scalar exact forms.
#include "NeuralTestSupport.h"

#include "neural/ColumnCopy.h"
#include "neural/ErrorTerms.h"
#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <cmath>
#include <limits>

namespace {

struct CopyBuild {
    const char* name;
    bool (*update)(const neural::ColumnCopy&, const double*, float, bool, float*);
    void (*sum)(float, const float*, float*, uint32_t);
    void (*clear)(const neural::ColumnCopy&);
    void (*write)(const neural::ColumnCopy&, float);
    bool (*start)(float, const Link*, float*, uint32_t);
};

std::vector<CopyBuild> CopyBuilds() {
    std::vector<CopyBuild> builds = {{"portable", neural::detail::UpdateColumnPortable,
                                      neural::detail::SumColumnPortable, neural::detail::ClearColumnPortable,
                                      neural::detail::WriteColumnInputsPortable,
                                      neural::detail::StartErrorTermsPortable}};
    if (neural::detail::HasAvx2())
        builds.push_back({"avx2", neural::detail::UpdateColumnAvx2, neural::detail::SumColumnAvx2,
                          neural::detail::ClearColumnAvx2, neural::detail::WriteColumnInputsAvx2,
                          neural::detail::StartErrorTermsAvx2});
    return builds;
}

TEST(CopyForms, ColumnUpdateMatchesTheExtendedFormInLinksAndCopy) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const CopyBuild& build : CopyBuilds()) {
        SCOPED_TRACE(build.name);
        int exactColumns = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            const uint32_t size = std::uniform_int_distribution<uint32_t>(1, 70)(rng);
            const size_t stride = std::uniform_int_distribution<size_t>(1, 9)(rng);
            std::vector<Link> links(size * stride);
            std::vector<float> weights(size), expected(size), scratch(size), products(size);
            std::vector<double> steps(size);
            const float output = trial % 5 == 0 ? std::ldexp(unit(rng), -30) : unit(rng);
            bool doubtful = false;
            for (uint32_t j = 0; j < size; ++j) {
                const float delta = std::ldexp(unit(rng), std::uniform_int_distribution<int>(-40, 2)(rng));
                steps[j] = static_cast<double>(ProgramRate) * static_cast<double>(delta);
                float w = unit(rng);
                // Now and then a weight the change nearly cancels, or one on the edge of a midpoint.
                if (j % 7 == 3)
                    w = -static_cast<float>(steps[j] * static_cast<double>(output));
                if (j % 11 == 5) {
                    const long double change = static_cast<long double>(steps[j]) * output;
                    const float near = static_cast<float>(change + 0.25L);
                    w = static_cast<float>(static_cast<long double>(near) - change +
                                           std::ldexp(1.0L, std::ilogb(near) - 24));
                }
                weights[j] = w;
                links[j * stride].Weight = w;
                expected[j] = static_cast<float>(static_cast<long double>(steps[j]) * output + w);
                products[j] = output * w;
                const double p = steps[j] * static_cast<double>(output);
                doubtful = doubtful ||
                           neural::ExponentField(p) > neural::ExponentField(p + static_cast<double>(w)) + 6 ||
                           neural::MayRoundApart(p + static_cast<double>(w), 512, 126);
            }
            exactColumns += doubtful;
            const bool writeInputs = trial % 2 == 0;
            const bool unsafe = build.update({links.data(), stride, weights.data(), size}, steps.data(),
                                             output, writeInputs, scratch.data());
            bool anyUnsafe = false;
            for (uint32_t j = 0; j < size; ++j) {
                ASSERT_EQ(Bits(links[j * stride].Weight), Bits(expected[j])) << trial << ' ' << j;
                ASSERT_EQ(Bits(weights[j]), Bits(expected[j])) << trial << ' ' << j;
                ASSERT_EQ(Bits(links[j * stride].Input), writeInputs ? Bits(output) : 0u);
                ASSERT_EQ(Bits(links[j * stride].Product), writeInputs ? Bits(products[j]) : 0u);
                const uint32_t bits = Bits(expected[j]);
                anyUnsafe = anyUnsafe || (bits & 0x7F800000u) == 0x7F800000u || bits == 0x80000000u;
            }
            EXPECT_EQ(unsafe, anyUnsafe);
        }
        EXPECT_GT(exactColumns, 100);
    }
}

TEST(CopyForms, ColumnSumsAndLinkWritesUseTheCopy) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    for (const CopyBuild& build : CopyBuilds()) {
        SCOPED_TRACE(build.name);
        for (int trial = 0; trial < 500; ++trial) {
            const uint32_t size = std::uniform_int_distribution<uint32_t>(1, 70)(rng);
            const size_t stride = std::uniform_int_distribution<size_t>(1, 9)(rng);
            std::vector<Link> links(size * stride);
            std::vector<float> weights(size), sums(size), expected(size);
            const float input = unit(rng);
            for (uint32_t j = 0; j < size; ++j) {
                // Links hold other weights: every value must come from the copy.
                weights[j] = j % 5 == 0 ? -unit(rng) * 1e-3f : unit(rng);
                links[j * stride].Weight = 1000.0f;
                sums[j] = unit(rng);
                const float product = input * weights[j];
                expected[j] = product + sums[j];
            }
            build.sum(input, weights.data(), sums.data(), size);
            for (uint32_t j = 0; j < size; ++j)
                ASSERT_EQ(Bits(sums[j]), Bits(expected[j])) << trial << ' ' << j;
            build.write({links.data(), stride, weights.data(), size}, input);
            for (uint32_t j = 0; j < size; ++j) {
                ASSERT_EQ(Bits(links[j * stride].Input), Bits(input));
                ASSERT_EQ(Bits(links[j * stride].Product), Bits(input * weights[j]));
            }
            build.clear({links.data(), stride, weights.data(), size});
            for (uint32_t j = 0; j < size; ++j) {
                ASSERT_EQ(Bits(links[j * stride].Input), 0u);
                // 0 × w keeps the weight's sign.
                ASSERT_EQ(Bits(links[j * stride].Product), Bits(0.0f * weights[j]));
                ASSERT_EQ(Bits(links[j * stride].Weight), Bits(1000.0f));
            }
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
    const std::vector<float> deltas = {0.0f, -0.0f, 0x1p-60f, -0x1p-60f, 0.3f, -0.7f, 0x1.fffffep+127f};
    for (const float delta : deltas) {
        std::vector<Link> links(weights.size());
        for (size_t j = 0; j < weights.size(); ++j)
            links[j].Weight = weights[j];
        std::vector<float> acc(weights.size(), 5.0f);
        neural::StartErrorTerms(delta, links.data(), acc.data(), static_cast<uint32_t>(acc.size()));
        for (size_t j = 0; j < weights.size(); ++j) {
            const float expected = neural::MultiplyAdd(delta, weights[j], 0.0f);
            EXPECT_EQ(Bits(acc[j]), Bits(expected)) << delta << ' ' << weights[j];
        }
        for (const CopyBuild& build : CopyBuilds()) {
            std::vector<float> fast(weights.size(), 5.0f);
            const bool nonFinite =
                build.start(delta, links.data(), fast.data(), static_cast<uint32_t>(fast.size() - 2));
            EXPECT_EQ(nonFinite, delta > 1e38f) << build.name;
            for (size_t j = 0; !nonFinite && j + 2 < weights.size(); ++j)
                EXPECT_EQ(Bits(fast[j]),
                          Bits(static_cast<float>(static_cast<long double>(delta) * weights[j] + 0.0L)))
                    << build.name << ' ' << delta << ' ' << weights[j];
        }
    }
    // -0 from an underflow, against +0 from a zero factor.
    Link link;
    link.Weight = -0x1p-100f;
    float acc = 1.0f;
    neural::StartErrorTerms(0x1p-60f, &link, &acc, 1);
    EXPECT_EQ(Bits(acc), 0x80000000u);
    link.Weight = -0.0f;
    neural::StartErrorTerms(0x1p-60f, &link, &acc, 1);
    EXPECT_EQ(Bits(acc), 0u);
}

} // namespace
