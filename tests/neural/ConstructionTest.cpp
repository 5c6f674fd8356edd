// Construction: the weights come from the program's generator reseeded with the clock's second.
#include "NeuralTestSupport.h"

#include "neural/Random.h"

namespace {

constexpr int64_t Second = 1'766'400'000;

// Checks every weight against (draw mod 500) / 1000 for a generator reseeded with second, gap by gap and
// element by element, every other field 0; returns that generator.
RandomGenerator ExpectSeededWeights(const CNeuralNet& net, int64_t second) {
    RandomGenerator expected;
    expected.Reseed(static_cast<uint32_t>(second));
    for (uint32_t g = 0; g + 1 < net.LayerCount; ++g) {
        for (size_t e = 0; e < size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1]; ++e) {
            const uint32_t r = expected.Draw();
            const Link& link = net.Links[g][e];
            EXPECT_EQ(Bits(link.Weight), Bits(static_cast<float>((r % 500) / 1000.0L))) << g << ' ' << e;
            EXPECT_EQ(Bits(link.Input), 0u);
            EXPECT_EQ(Bits(link.Product), 0u);
        }
    }
    for (uint32_t i = 0; i < net.LayerCount; ++i) {
        for (uint32_t j = 0; j < net.LayerSizes[i]; ++j) {
            EXPECT_EQ(Bits(net.Neurons[i][j].Sum), 0u);
            EXPECT_EQ(Bits(net.Neurons[i][j].Output), 0u);
            EXPECT_EQ(Bits(net.Neurons[i][j].Delta), 0u);
        }
    }
    return expected;
}

// Every weight of two networks of the same shape, bit for bit; names the first difference.
testing::AssertionResult SameWeights(const CNeuralNet& a, const CNeuralNet& b) {
    if (a.LayerSizes != b.LayerSizes) {
        return testing::AssertionFailure() << "different shapes";
    }
    for (uint32_t g = 0; g + 1 < a.LayerCount; ++g) {
        for (size_t e = 0; e < size_t{a.LayerSizes[g]} * a.LayerSizes[g + 1]; ++e) {
            if (Bits(a.Links[g][e].Weight) != Bits(b.Links[g][e].Weight)) {
                return testing::AssertionFailure() << "gap " << g << " element " << e;
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(Construction, WeightsAreTheSeededDrawsModulo500OverAThousand) {
    const std::vector<std::vector<uint16_t>> shapes = {{7, 21, 1}, {7, 14, 5}, {3, 4, 5, 2}, {1, 1}, {5}};
    for (const auto& shape : shapes) {
        const CNeuralNet net = MakeNet(shape, Second);
        EXPECT_EQ(net.LayerCount, shape.size());
        EXPECT_EQ(net.LayerSizes, std::vector<uint32_t>(shape.begin(), shape.end()));
        EXPECT_EQ(Bits(net.LearningRate), 0x3E99999Au);
        EXPECT_EQ(Bits(net.Gain), Bits(1.0f));
        ExpectSeededWeights(net, Second);
    }
}

TEST(Construction, TheDrawAfterConstructionFollowsTheLastLinks) {
    const CNeuralNet net = MakeNet({6, 18, 1}, Second);
    RandomGenerator expected = ExpectSeededWeights(net, Second);
    EXPECT_EQ(ProgramRandom().State(), expected.State());
    EXPECT_EQ(ProgramRandom().Draw(), expected.Draw());
}

TEST(Construction, EveryWeightIsOneOfTheFiveHundredSteps) {
    const CNeuralNet net = MakeNet({40, 120, 1}, Second + 7);
    std::vector<bool> seen(500, false);
    for (size_t e = 0; e < 40 * 120; ++e) {
        const float w = net.Links[0][e].Weight;
        const long double thousandths = static_cast<long double>(w) * 1000.0L;
        const int step = static_cast<int>(thousandths + 0.5L);
        ASSERT_GE(step, 0);
        ASSERT_LT(step, 500);
        ASSERT_EQ(Bits(w), Bits(static_cast<float>(step / 1000.0L)));
        seen[static_cast<size_t>(step)] = true;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[499]);
}

TEST(Construction, NetworksOfTheSameSecondShareTheirFirstGap) {
    // The rating and the taste network of one catalogue, built in the same second.
    const CNeuralNet rating = MakeNet({9, 27, 1}, Second);
    const CNeuralNet taste = MakeNet({9, 18, 5}, Second);
    for (size_t e = 0; e < 9 * 18; ++e)
        ASSERT_EQ(Bits(rating.Links[0][e].Weight), Bits(taste.Links[0][e].Weight)) << e;
    // Another second draws another sequence.
    const CNeuralNet later = MakeNet({9, 27, 1}, Second + 1);
    size_t differing = 0;
    for (size_t e = 0; e < 9 * 27; ++e)
        differing += Bits(rating.Links[0][e].Weight) != Bits(later.Links[0][e].Weight);
    EXPECT_GT(differing, 200u);
}

TEST(Construction, TheCallersGeneratorGivesTheSameWeightsAndLeavesTheProgramsAlone) {
    const std::vector<std::vector<uint16_t>> shapes = {{7, 21, 1}, {3, 4, 5, 2}, {1, 1}, {5}};
    for (const auto& shape : shapes) {
        const CNeuralNet seeded = MakeNet(shape, Second);
        const uint32_t programState = ProgramRandom().State();
        RandomGenerator own;
        own.Reseed(static_cast<uint32_t>(Second));
        const CNeuralNet net(static_cast<uint16_t>(shape.size()), shape.data(), ProgramRate, 1, own);
        EXPECT_TRUE(SameWeights(net, seeded));
        EXPECT_EQ(net.LayerSizes, seeded.LayerSizes);
        EXPECT_EQ(Bits(net.LearningRate), Bits(seeded.LearningRate));
        EXPECT_EQ(Bits(net.Gain), Bits(seeded.Gain));
        // The caller's generator went on exactly as far as the program's did; the program's was not used.
        EXPECT_EQ(own.State(), programState);
        EXPECT_EQ(ProgramRandom().State(), programState);
    }
    // Two networks from one generator: the second goes on where the first stopped, nothing is reseeded.
    const uint16_t rating[] = {4, 12, 1};
    const uint16_t taste[] = {4, 8, 5};
    RandomGenerator own;
    own.Reseed(99);
    const CNeuralNet first(3, rating, ProgramRate, 1, own);
    RandomGenerator expected;
    expected.Reseed(99);
    for (std::size_t e = 0; e < 4 * 12 + 12; ++e) {
        expected.Draw();
    }
    const CNeuralNet second(3, taste, ProgramRate, 1, own);
    EXPECT_EQ(Bits(second.Links[0][0].Weight), Bits(static_cast<float>((expected.Draw() % 500) / 1000.0L)));
}

TEST(Construction, TheReferenceBuildsTheSameNetwork) {
    const CNeuralNet net = MakeNet({12, 36, 1}, Second);
    const ReferenceNet reference({12, 36, 1}, ProgramRate, 1, static_cast<uint32_t>(Second));
    EXPECT_TRUE(SameState(net, reference));
    EXPECT_EQ(ProgramRandom().State(), reference.generatorState);
}

} // namespace
