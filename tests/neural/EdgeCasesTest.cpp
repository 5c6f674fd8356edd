// Zeros, saturation and the floating-point error.
#include "NeuralTestSupport.h"

#include "neural/FloatError.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Runs whole networks on zeros, on sums large enough to saturate and on values that make a pass
// fail. In the tests on trained weights a CNeuralNet and a ReferenceNet start alike and are given
// the same weights and steps, so that their states can be compared bit for bit. There SetWeight
// writes to both, and WeightsChanged follows before the network's next pass. For the overflows the
// weights are collected beforehand and compared afterwards, because the error has to come before
// any weight changes.
std::vector<float> AllWeights(const CNeuralNet& net) {
    std::vector<float> weights;
    for (uint32_t g = 0; g + 1 < net.LayerCount; ++g)
        for (size_t e = 0; e < size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1]; ++e)
            weights.push_back(net.Links[g][e].Weight);
    return weights;
}

// Equal lengths are checked first, so memcmp stays inside both. Comparing bytes counts -0 and +0
// as different and a not-a-number as equal to itself, which == on floats would not.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(EdgeCases, AllZeroInputsGiveExactZeros) {
    for (const std::vector<uint16_t>& shape :
         {std::vector<uint16_t>{20, 60, 1}, std::vector<uint16_t>{20, 40, 5}}) {
        CNeuralNet net = MakeNet(shape, 1'766'000'123);
        // Signed weights of every size: 0 × w must still be 0 wherever it is summed.
        std::mt19937 rng(5);
        for (size_t g = 0; g < 2; ++g)
            for (size_t e = 0; e < size_t{shape[g]} * shape[g + 1]; ++e)
                net.Links[g][e].Weight = std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng);
        // A pass with other inputs first, so that the zero pass has something to overwrite.
        std::vector<float> inputs(shape[0], 0.0f), outputs(shape[2], 7.0f);
        inputs[3] = 0.25f;
        inputs[11] = 0.75f;
        net.Propagate(inputs.data(), outputs.data());
        std::fill(inputs.begin(), inputs.end(), 0.0f);
        inputs[5] = -0.0f;
        net.Propagate(inputs.data(), outputs.data());
        for (float o : outputs)
            EXPECT_EQ(Bits(o), 0u);
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < shape[i]; ++j) {
                // Input neuron 5 keeps in Sum the -0 it was given, but its Output is already +0,
                // so the links behind it do not get the sign.
                if (i > 0 || j != 5) {
                    EXPECT_EQ(Bits(net.Neurons[i][j].Sum), 0u) << i << ' ' << j;
                }
                EXPECT_EQ(Bits(net.Neurons[i][j].Output), 0u) << i << ' ' << j;
            }
        }
        EXPECT_EQ(Bits(net.Neurons[0][5].Sum), Bits(-0.0f));
        for (size_t g = 0; g < 2; ++g) {
            for (size_t e = 0; e < size_t{shape[g]} * shape[g + 1]; ++e) {
                const Link& link = net.Links[g][e];
                EXPECT_EQ(Bits(link.Input), 0u);
                // With a weight of -2 the product is -0, yet the sum it goes into stays +0,
                // because +0 + -0 is +0.
                EXPECT_EQ(Bits(link.Product), Bits(0.0f * link.Weight)) << g << ' ' << e;
            }
        }
    }
}

TEST(EdgeCases, AnEmptyInputLayerGivesZeroOutputs) {
    CNeuralNet net = MakeNet({0, 0, 5}, 1'766'000'000);
    std::vector<float> outputs(5, 3.0f);
    net.Propagate(nullptr, outputs.data());
    for (float o : outputs)
        EXPECT_EQ(Bits(o), 0u);
    const float targets[5] = {0.5f, 0.25f, 1.0f, 0.0f, 0.125f};
    float error = 0.0f;
    net.Learn(nullptr, targets, error);
    // With outputs of 0 each error term is the target itself, and the error is their sum: 0.5 +
    // 0.25 + 1 + 0 + 0.125 = 1.875, exact in a float.
    EXPECT_EQ(Bits(error), Bits(1.875f));
    for (uint32_t j = 0; j < 5; ++j)
        EXPECT_EQ(Bits(net.Neurons[2][j].Delta), Bits(targets[j]));
}

TEST(EdgeCases, SumsSaturateFromAbout18Point02) {
    // A single layer passes its sum straight through the activation.
    const uint16_t size = 1;
    CNeuralNet net(1, &size, ProgramRate, 1);
    ReferenceNet reference({1}, ProgramRate, 1, 0);
    const float threshold = 0x1.205968p+4f; // 18.0218277: the smallest sum whose output rounds to 1
    struct Case {
        float sum;
        bool saturated;
    };
    // The first two sums are neighbouring floats, so a threshold off by one last unit fails.
    const Case cases[] = {
        {std::nextafter(threshold, 0.0f), false},
        {threshold, true},
        {18.0f, false},
        {18.1f, true},
        {40.0f, true},
        {88.0f, true},
        {1.0f, false},
        {0.0f, false},
    };
    for (const Case& c : cases) {
        // For a sum of 0 the second sign gives -0, whose output must also match the reference's.
        for (const float sign : {1.0f, -1.0f}) {
            const float sum = sign * c.sum;
            float output = 0.0f, expected = 0.0f;
            net.Propagate(&sum, &output);
            reference.Propagate(&sum, &expected);
            EXPECT_EQ(Bits(output), Bits(expected)) << sum;
            if (c.saturated)
                EXPECT_EQ(Bits(output), Bits(sign)) << sum;
            else
                EXPECT_LT(std::fabs(output), 1.0f) << sum;
        }
    }
    // In a network: a hidden sum of 0.4621171 × 40 = 18.48 saturates, 0.4621171 × 38 = 17.56 does not.
    CNeuralNet chain = MakeNet({1, 2}, 1'766'000'000);
    chain.Links[0][0].Weight = 40.0f;
    chain.Links[0][1].Weight = -38.0f;
    const float one = 1.0f;
    float outputs[2];
    chain.Propagate(&one, outputs);
    EXPECT_EQ(Bits(outputs[0]), Bits(1.0f));
    EXPECT_GT(outputs[1], -1.0f);
}

TEST(EdgeCases, FloatErrorTexts) {
    // \xC3\xA9 is é in UTF-8. The literal is broken after it because a hex escape takes all the
    // hex digits that follow, and the b of the next part is one.
    EXPECT_STREQ(FloatError(FloatError::Kind::Overflow).what(), "D\xC3\xA9"
                                                                "bordement en virgule flottante");
    EXPECT_STREQ(FloatError(FloatError::Kind::DivideByZero).what(),
                 "Division par z\xC3\xA9ro en virgule flottante");
    EXPECT_STREQ(FloatError(FloatError::Kind::Invalid).what(),
                 "Op\xC3\xA9ration en virgule flottante incorrecte");
    const std::exception& base = FloatError(FloatError::Kind::Overflow);
    EXPECT_STREQ(base.what(), "D\xC3\xA9"
                              "bordement en virgule flottante");
}

// Trains a rating network a little, so its weights are no longer the initial ones.
struct TrainedRating : testing::Test {
    // Runs before each test on a new pair of networks, so no test sees another's weights. A failed
    // ASSERT here skips the test body, which would mean little if the two already differed.
    void SetUp() override {
        CocktailSampler sampler(10, 1, 3);
        for (int step = 0; step < 40; ++step) {
            const std::vector<float> inputs = sampler.Inputs(), targets = sampler.Targets();
            float error, refError;
            net.Learn(inputs.data(), targets.data(), error);
            reference.Learn(inputs.data(), targets.data(), refError);
        }
        ASSERT_TRUE(SameState(net, reference));
    }
    // Takes the same shape and last argument as the reference below, so both begin with the same
    // weights.
    CNeuralNet net = MakeNet({10, 30, 1}, 1'766'000'999);
    ReferenceNet reference{{10, 30, 1}, ProgramRate, 1, 1'766'000'999u};
};

TEST_F(TrainedRating, AnInputOf100OverflowsAndChangesNoWeight) {
    const std::vector<float> before = AllWeights(net);
    std::vector<float> inputs(10, 0.0f);
    inputs[2] = 0.5f;
    inputs[6] = 100.0f; // exp(100) does not fit a float
    const float target = 1.0f;
    // Preset, so that a failed call that still writes its error is noticed.
    float error = 0.25f;
    try {
        net.Learn(inputs.data(), &target, error);
        FAIL() << "no error raised";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.kind(), FloatError::Kind::Overflow);
        EXPECT_STREQ(e.what(), "D\xC3\xA9"
                               "bordement en virgule flottante");
    }
    EXPECT_TRUE(SameBits(AllWeights(net), before));
    EXPECT_EQ(Bits(error), Bits(0.25f));
    float output;
    EXPECT_THROW(net.Propagate(inputs.data(), &output), FloatError);
    EXPECT_TRUE(SameBits(AllWeights(net), before));
    // The reference raises the same, and after the interrupted passes both go on alike.
    EXPECT_THROW(reference.Learn(inputs.data(), &target, error), FloatError);
    // A usable input again: whatever the aborted passes left half written must not reach the next
    // step.
    inputs[6] = 0.5f;
    float refError;
    net.Learn(inputs.data(), &target, error);
    reference.Learn(inputs.data(), &target, refError);
    EXPECT_EQ(Bits(error), Bits(refError));
    EXPECT_TRUE(SameState(net, reference));
}

TEST_F(TrainedRating, ADerivativeOutOfRangeOverflowsBeforeAnyWeightChanges) {
    // Every hidden sum near -92: the activation is -1, but exp(92) in the derivative does not fit.
    for (size_t e = 0; e < 10 * 30; ++e)
        SetWeight(net, reference, 0, e, -200.0f);
    net.WeightsChanged();
    const std::vector<float> before = AllWeights(net);
    std::vector<float> inputs(10, 0.0f);
    // The only non-zero input gives 0.4621171, and times -200 that is -92.4 for every hidden
    // neuron; exp(92.4) is about 10^40, while the largest float is about 3.4 × 10^38.
    inputs[4] = 1.0f;
    const float target = 0.5f;
    float output = 0.0f;
    // Propagate alone succeeds, which places the failure in the backward half of Learn.
    net.Propagate(inputs.data(), &output);
    EXPECT_EQ(Bits(net.Neurons[1][0].Output), Bits(-1.0f));
    float error = 0.0f;
    try {
        net.Learn(inputs.data(), &target, error);
        FAIL() << "no error raised";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.kind(), FloatError::Kind::Overflow);
    }
    // Covers the weights to the output layer too, although its error term is already computed when
    // the overflow comes.
    EXPECT_TRUE(SameBits(AllWeights(net), before));
    EXPECT_THROW(reference.Learn(inputs.data(), &target, error), FloatError);
    // The step's forward pass is complete in both, links included, and so is the output error term.
    EXPECT_TRUE(SameState(net, reference));
}

TEST_F(TrainedRating, NotANumberIsAnInvalidOperation) {
    std::vector<float> inputs(10, 0.0f);
    inputs[1] = std::numeric_limits<float>::quiet_NaN();
    float output;
    try {
        net.Propagate(inputs.data(), &output);
        FAIL() << "no error raised";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.kind(), FloatError::Kind::Invalid);
        EXPECT_STREQ(e.what(), "Op\xC3\xA9ration en virgule flottante incorrecte");
    }
}

// The weight's index is target × 10 + source, here source 9 to hidden neuron 7. Input 9 stays 0,
// so a pass that skipped zero inputs would miss the infinity.
TEST_F(TrainedRating, AnInfiniteWeightBehindAZeroInputIsCaught) {
    // 0 × infinity is not a number: the pass fails as the reference's does, though the input is 0.
    SetWeight(net, reference, 0, 7 * 10 + 9, std::numeric_limits<float>::infinity());
    net.WeightsChanged();
    std::vector<float> inputs(10, 0.0f);
    inputs[0] = 0.5f;
    float output;
    // Both kinds start with the same value, so equality alone would prove nothing; FAIL leaves the
    // test if either pass returns normally, and the last check pins the kind.
    FloatError::Kind engineKind{}, referenceKind{};
    try {
        net.Propagate(inputs.data(), &output);
        FAIL() << "no error raised";
    } catch (const FloatError& e) {
        engineKind = e.kind();
    }
    try {
        reference.Propagate(inputs.data(), &output);
        FAIL() << "no error raised by the reference";
    } catch (const FloatError& e) {
        referenceKind = e.kind();
    }
    EXPECT_EQ(engineKind, referenceKind);
    EXPECT_EQ(engineKind, FloatError::Kind::Invalid);
}

// Weight 38 joins source 8 to hidden neuron 3, weight 42 joins source 2 to hidden neuron 4.
TEST_F(TrainedRating, WeightsWrittenBetweenPassesAreTakenIntoAccount) {
    // A negative zero weight behind a zero input: learning turns it into +0 (+0 + -0), and 0 × -0 is -0.
    SetWeight(net, reference, 0, 3 * 10 + 8, -0.0f);
    SetWeight(net, reference, 0, 4 * 10 + 2, -0.125f);
    net.WeightsChanged();
    CocktailSampler sampler(10, 1, 11);
    for (int step = 0; step < 20; ++step) {
        std::vector<float> inputs = sampler.Inputs(), targets = sampler.Targets();
        // Keeps source 8 at zero in every step, so that the first weight set above never becomes
        // anything but a zero.
        inputs[8] = 0.0f;
        float error, refError;
        net.Learn(inputs.data(), targets.data(), error);
        reference.Learn(inputs.data(), targets.data(), refError);
        // Stops at the first step that differs, as later differences could simply follow from it.
        ASSERT_TRUE(SameState(net, reference)) << step;
    }
}

} // namespace
