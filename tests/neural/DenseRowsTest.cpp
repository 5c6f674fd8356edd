// The passes over whole gaps row by row, in every build, against the literal forms: the sums of rounded
// products in ascending source order, and the weight update carried in extended precision.
#include "NeuralTestSupport.h"

#include "neural/DenseRows.h"

#include <cmath>
#include <limits>

namespace {

struct RowBuild {
    const char* name;
    void (*sum)(const neural::DenseGap&, float*, bool, bool);
    bool (*update)(const neural::DenseGap&, const double*, bool, const neural::RowScratch&, bool);
};

std::vector<RowBuild> RowBuilds() {
    std::vector<RowBuild> builds = {
        {"portable", neural::detail::SumRowsPortable, neural::detail::UpdateRowsPortable}};
    if (neural::detail::HasAvx2())
        builds.push_back({"avx2", neural::detail::SumRowsAvx2, neural::detail::UpdateRowsAvx2});
    if (neural::detail::HasAvx512())
        builds.push_back({"avx512", neural::detail::SumRowsAvx512, neural::detail::UpdateRowsAvx512});
    return builds;
}

// Widths and heights around the vector lengths (8 and 16 floats), and the networks' own.
const std::vector<std::pair<uint32_t, uint32_t>>& Shapes() {
    static const std::vector<std::pair<uint32_t, uint32_t>> shapes = {{1, 1},   {3, 5},  {7, 9},   {8, 8},
                                                                      {9, 17},  {15, 3}, {16, 16}, {17, 31},
                                                                      {23, 40}, {33, 2}, {60, 20}, {64, 5}};
    return shapes;
}

TEST(DenseRows, SumsAndLinkWritesAreTheLiteralChains) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    const float inf = std::numeric_limits<float>::infinity();
    for (const RowBuild& build : RowBuilds()) {
        SCOPED_TRACE(build.name);
        for (const auto& [width, size] : Shapes()) {
            // Without a copy of the weights, with one being filled, with one current.
            for (int way = 0; way < 6; ++way) {
                const bool write = way % 2 == 1, withCopy = way >= 2, current = way >= 4;
                std::vector<Link> links(size_t{width} * size);
                std::vector<float> outputs(width), sums(size, 9.0f);
                for (float& o : outputs)
                    o = unit(rng);
                // Zeros of both signs, products that round, an infinite weight somewhere.
                outputs[0] = -0.0f;
                for (size_t e = 0; e < links.size(); ++e) {
                    links[e] = {-5.0f, e % 13 == 4 ? 0.0f : unit(rng) * (e % 5 == 0 ? 1e-6f : 1.0f), -6.0f};
                    if (e == links.size() / 2 && width > 4)
                        links[e].Weight = inf;
                }
                std::vector<float> copy(links.size(), -3.0f);
                if (current)
                    for (size_t e = 0; e < links.size(); ++e)
                        copy[e] = links[e].Weight;
                const std::vector<Link> before = links;
                build.sum({links.data(), outputs.data(), width, size, withCopy ? copy.data() : nullptr},
                          sums.data(), write, current);
                for (size_t e = 0; withCopy && e < links.size(); ++e)
                    ASSERT_EQ(Bits(copy[e]), Bits(before[e].Weight)) << "copy " << e;
                for (uint32_t j = 0; j < size; ++j) {
                    float expected = 0.0f;
                    for (uint32_t k = 0; k < width; ++k) {
                        const Link& was = before[size_t{j} * width + k];
                        const Link& now = links[size_t{j} * width + k];
                        const float product = outputs[k] * was.Weight;
                        expected = product + expected;
                        ASSERT_EQ(Bits(now.Weight), Bits(was.Weight));
                        ASSERT_EQ(Bits(now.Input), write ? Bits(outputs[k]) : Bits(-5.0f)) << j << ' ' << k;
                        ASSERT_EQ(Bits(now.Product), write ? Bits(product) : Bits(-6.0f)) << j << ' ' << k;
                    }
                    ASSERT_EQ(Bits(sums[j]), Bits(expected)) << width << 'x' << size << " row " << j;
                }
            }
        }
    }
}

// One row's weights and outputs made hard for the double forms: changes that nearly cancel the weight,
// sums on the edge of a midpoint between two floats, results below the normal range or beyond the float
// range, and ordinary ones.
void HardRow(std::mt19937& rng, double step, std::vector<float>& outputs, Link* row, uint32_t width) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (uint32_t k = 0; k < width; ++k) {
        const long double change = static_cast<long double>(step) * outputs[k];
        float w = unit(rng);
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: // nearly cancelled: the new weight is the rounding error of the change
            w = -static_cast<float>(change);
            break;
        case 1: // a sum next to a midpoint
        case 2: {
            const float near = static_cast<float>(change + 0.25L);
            w = static_cast<float>(static_cast<long double>(near) - change +
                                   std::ldexp(1.0L, std::ilogb(near) - 24));
            break;
        }
        case 3: // below the normal range
            w = std::ldexp(unit(rng), -128);
            break;
        case 4: // beyond the float range for a large step
            w = 3.3e38f;
            break;
        default:
            break;
        }
        row[k] = {0.5f, w, 0.25f};
    }
}

// A step (the program's rate times an error term) and an output whose product is 1 + t, t in (2^-38, 2^-31).
// Scaled by 2^E and added to a weight whose last unit is 2^(E + 1) and whose last bit is 0, it lands above a
// midpoint between two floats by 2^E t: less than half a unit of a double there, more than one of extended
// precision. The double forms then see a tie and round to the even weight, the extended form rounds up.
std::pair<double, float> MidpointStep(std::mt19937& rng) {
    for (;;) {
        const float delta = std::uniform_real_distribution<float>(2.0f, 4.0f)(rng);
        const double step = static_cast<double>(ProgramRate) * static_cast<double>(delta);
        const float output = static_cast<float>(1.0 / step);
        const double product = step * static_cast<double>(output);
        const double t = (product - 1.0) + std::fma(step, static_cast<double>(output), -product);
        if (t > 0x1p-38 && t < 0x1p-31)
            return {step, output};
    }
}

void MidpointRows(std::mt19937& rng, std::vector<double>& steps, std::vector<float>& outputs,
                  std::vector<Link>& links, uint32_t width) {
    const auto [step, output] = MidpointStep(rng);
    std::fill(steps.begin(), steps.end(), step);
    std::vector<int> scale(width);
    for (uint32_t k = 0; k < width; ++k) {
        scale[k] = std::uniform_int_distribution<int>(-3, 3)(rng);
        outputs[k] = std::ldexp(output, scale[k]);
    }
    for (size_t e = 0; e < links.size(); ++e) {
        const int evenMantissa = (1 << 23) + 2 * std::uniform_int_distribution<int>(0, (1 << 22) - 1)(rng);
        links[e] = {0.5f, std::ldexp(static_cast<float>(evenMantissa), scale[e % width] + 1), 0.25f};
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            links[e].Weight = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
    }
}

TEST(DenseRows, WeightUpdateIsTheExtendedFormEvenWhereDoublesRoundApart) {
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int plainDoubleWrong = 0, fusedDoubleWrong = 0;
    for (const RowBuild& build : RowBuilds()) {
        SCOPED_TRACE(build.name);
        for (int trial = 0; trial < 60; ++trial) {
            for (const auto& [width, size] : Shapes()) {
                std::vector<Link> links(size_t{width} * size);
                std::vector<float> outputs(width);
                for (float& o : outputs)
                    o = trial % 7 == 0 ? std::ldexp(unit(rng), -30) : unit(rng);
                if (width > 2)
                    outputs[1] = 0.0f;
                std::vector<double> steps(size);
                for (uint32_t j = 0; j < size; ++j) {
                    const float delta =
                        std::ldexp(unit(rng), std::uniform_int_distribution<int>(-40, 2)(rng));
                    steps[j] = static_cast<double>(ProgramRate) * static_cast<double>(delta);
                    if (trial % 11 == 5 && j == 0)
                        steps[j] = 0x1p+100; // overflows for every non-zero output
                    HardRow(rng, steps[j], outputs, links.data() + size_t{j} * width, width);
                }
                if (trial % 3 == 1)
                    MidpointRows(rng, steps, outputs, links, width);
                const std::vector<Link> before = links;
                std::vector<Link> image(width);
                std::vector<double> wide(width);
                std::vector<float> scratch(width);
                // With a current copy of the weights, every record is written whole.
                const bool withCopy = trial % 4 == 3;
                const bool writeInputs = withCopy || trial % 2 == 0;
                std::vector<float> copy(links.size());
                for (size_t e = 0; e < links.size(); ++e)
                    copy[e] = links[e].Weight;
                const bool unsafe = build.update(
                    {links.data(), outputs.data(), width, size, withCopy ? copy.data() : nullptr},
                    steps.data(), trial % 2 == 0, {image.data(), wide.data(), scratch.data()}, withCopy);
                bool anyUnsafe = false;
                for (uint32_t j = 0; j < size; ++j) {
                    for (uint32_t k = 0; k < width; ++k) {
                        const Link& was = before[size_t{j} * width + k];
                        const Link& now = links[size_t{j} * width + k];
                        const float expected = static_cast<float>(static_cast<long double>(steps[j]) *
                                                                      static_cast<long double>(outputs[k]) +
                                                                  static_cast<long double>(was.Weight));
                        const double plain =
                            steps[j] * static_cast<double>(outputs[k]) + static_cast<double>(was.Weight);
                        const double fused = std::fma(steps[j], static_cast<double>(outputs[k]),
                                                      static_cast<double>(was.Weight));
                        plainDoubleWrong += Bits(static_cast<float>(plain)) != Bits(expected);
                        fusedDoubleWrong += Bits(static_cast<float>(fused)) != Bits(expected);
                        ASSERT_EQ(Bits(now.Weight), Bits(expected))
                            << width << 'x' << size << " row " << j << " source " << k;
                        ASSERT_EQ(Bits(copy[size_t{j} * width + k]),
                                  withCopy ? Bits(expected) : Bits(was.Weight));
                        ASSERT_EQ(Bits(now.Input), writeInputs ? Bits(outputs[k]) : Bits(0.5f));
                        ASSERT_EQ(Bits(now.Product),
                                  writeInputs ? Bits(outputs[k] * was.Weight) : Bits(0.25f));
                        const uint32_t bits = Bits(expected);
                        anyUnsafe = anyUnsafe || (bits & 0x7F800000u) == 0x7F800000u || bits == 0x80000000u;
                    }
                }
                EXPECT_EQ(unsafe, anyUnsafe) << width << 'x' << size;
            }
        }
    }
    // The rows reach the cases where a double form alone would give another float.
    EXPECT_GT(plainDoubleWrong, 0);
    EXPECT_GT(fusedDoubleWrong, 0);
}

} // namespace
