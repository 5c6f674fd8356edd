// The worked examples of the forward pass and the learning step, bit for bit.
#include "NeuralTestSupport.h"

#include <cstdio>
#include <string>

namespace {

// The value printed with 7 significant digits, as the examples give it.
std::string Seven(float v) {
    char text[32];
    // %g drops trailing zeros, so 0.04756180 would print as 0.0475618; an expected string must be
    // written without them.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
    return text;
}

TEST(WorkedExamples, OneByOneForwardPass) {
    const uint16_t sizes[] = {1, 1};
    CNeuralNet net(2, sizes, ProgramRate, 1);
    // Replaces the weight drawn from the seed, so the expected numbers depend only on 0.25, the
    // input and the network's definition.
    net.Links[0][0].Weight = 0.25f;
    const float input = 1.0f;
    // -1 cannot pass for the expected result, so a pass that never writes the output fails.
    float output = -1.0f;
    net.Propagate(&input, &output);
    EXPECT_EQ(Bits(net.Neurons[0][0].Sum), Bits(1.0f));
    // The input layer is activated too: tanh(1 / 2) = 0.4621171. That output, not the raw 1, feeds
    // the link, whose product is 0.4621171 × 0.25 = 0.1155293.
    EXPECT_EQ(Bits(net.Neurons[0][0].Output), Bits(0x1.d9353cp-2f)); // 0.4621171
    EXPECT_EQ(Bits(net.Links[0][0].Input), Bits(0x1.d9353cp-2f));
    EXPECT_EQ(Bits(net.Links[0][0].Product), Bits(0x1.d9353cp-4f)); // 0.1155293
    EXPECT_EQ(Bits(net.Neurons[1][0].Sum), Bits(0x1.d9353cp-4f));
    EXPECT_EQ(Bits(net.Neurons[1][0].Output), Bits(0x1.d8aebp-5f)); // 0.05770048
    EXPECT_EQ(Bits(output), Bits(0x1.d8aebp-5f));
    EXPECT_EQ(Seven(output), "0.05770048");
}

TEST(WorkedExamples, OneByOneLearningStep) {
    const uint16_t sizes[] = {1, 1};
    CNeuralNet net(2, sizes, ProgramRate, 1);
    net.Links[0][0].Weight = 0.25f;
    const float input = 1.0f, target = 1.0f;
    float error = -1.0f;
    net.Learn(&input, &target, error);
    EXPECT_EQ(Bits(error), Bits(0x1.e27514p-1f));                  // 0.9422995
    // The slope at the output is (1 − 0.05770048²) / 2 = 0.4983353; the output layer doubles it
    // before multiplying by the error e.
    EXPECT_EQ(Bits(net.Neurons[1][0].Delta), Bits(0x1.e0d9ep-1f)); // 0.9391623 = 2 × 0.4983353 × e
    // The step is the rate times the destination's Delta times the link's Input: 0.25 + 0.3 ×
    // 0.9391623 × 0.4621171 = 0.3802009.
    EXPECT_EQ(Bits(net.Links[0][0].Weight), Bits(0x1.855362p-2f)); // 0.3802009
    EXPECT_EQ(Seven(net.Links[0][0].Weight), "0.3802009");
    // The pass of the step used the old weight.
    EXPECT_EQ(Bits(net.Links[0][0].Product), Bits(0x1.d9353cp-4f));
}

// GoogleTest builds a new fixture for each test, so weights changed by Learn in one test do not
// reach the next. SetUp overwrites the generated weights once net is constructed.
struct TwoTwoOne : testing::Test {
    void SetUp() override {
        // Destination-major: 0.1 and 0.2 enter the first hidden neuron, 0.3 and 0.4 the second.
        // The first sum is thus 0.1 × 0.4621171 + 0.2 × 0.2449186, about 0.0952.
        const float gap0[] = {0.1f, 0.2f, 0.3f, 0.4f};
        for (size_t e = 0; e < 4; ++e)
            net.Links[0][e].Weight = gap0[e];
        net.Links[1][0].Weight = 0.5f;
        net.Links[1][1].Weight = 0.25f;
    }
    const uint16_t sizes[3] = {2, 2, 1};
    CNeuralNet net{3, sizes, ProgramRate, 1};
    const float inputs[2] = {1.0f, 0.5f};
    const float target = 1.0f;
};

TEST_F(TwoTwoOne, ForwardPass) {
    float output = 0.0f;
    net.Propagate(inputs, &output);
    EXPECT_EQ(Bits(net.Neurons[0][0].Output), Bits(0x1.d9353cp-2f)); // 0.4621171
    EXPECT_EQ(Bits(net.Neurons[0][1].Output), Bits(0x1.f597e8p-3f)); // 0.2449186
    EXPECT_EQ(Bits(net.Neurons[1][0].Sum), Bits(0x1.85eba8p-4f));    // 0.09519544
    EXPECT_EQ(Bits(net.Neurons[1][1].Sum), Bits(0x1.e48fe8p-3f));    // 0.2366026
    EXPECT_EQ(Bits(net.Neurons[1][0].Output), Bits(0x1.85a054p-5f)); // 0.04756180
    EXPECT_EQ(Bits(net.Neurons[1][1].Output), Bits(0x1.e2506ap-4f)); // 0.1177525
    EXPECT_EQ(Bits(net.Neurons[2][0].Sum), Bits(0x1.b3f86p-5f));     // 0.05321902
    EXPECT_EQ(Bits(output), Bits(0x1.b3ddfp-6f));                    // 0.02660321
    EXPECT_EQ(Seven(net.Neurons[1][1].Sum), "0.2366026");
}

TEST_F(TwoTwoOne, LearningStep) {
    float error = 0.0f;
    net.Learn(inputs, &target, error);
    EXPECT_EQ(Bits(error), Bits(0x1.f2611p-1f));                    // 0.9733968
    EXPECT_EQ(Bits(net.Neurons[2][0].Delta), Bits(0x1.f206c4p-1f)); // 0.9727079
    // A hidden Delta takes no factor 2 and uses the weight from before the update: 0.4988689 × 0.5
    // × 0.9727079 = 0.2426269. With the updated weight 0.5138791 it would be about 0.2494.
    EXPECT_EQ(Bits(net.Neurons[1][0].Delta), Bits(0x1.f0e65cp-3f)); // 0.2426269
    EXPECT_EQ(Bits(net.Neurons[1][1].Delta), Bits(0x1.eb1ef8p-4f)); // 0.1199026
    const float gap0[] = {0x1.11b012p-3f, 0x1.be1c2ap-3f, 0x1.4438cp-2f, 0x1.a29f12p-2f};
    for (size_t e = 0; e < 4; ++e)
        EXPECT_EQ(Bits(net.Links[0][e].Weight), Bits(gap0[e]))
            << e;                                                  // 0.1336366 0.2178272 0.3166227 0.4088099
    EXPECT_EQ(Bits(net.Links[1][0].Weight), Bits(0x1.071b2ap-1f)); // 0.5138791
    EXPECT_EQ(Bits(net.Links[1][1].Weight), Bits(0x1.232fb2p-2f)); // 0.2843616
    EXPECT_EQ(Seven(net.Links[0][3].Weight), "0.4088099");
}

TEST_F(TwoTwoOne, TargetsEqualToOutputsChangeNothing) {
    float outputs = 0.0f;
    net.Propagate(inputs, &outputs);
    std::vector<float> before;
    for (size_t g = 0; g < 2; ++g)
        for (size_t e = 0; e < (g == 0 ? 4u : 2u); ++e)
            before.push_back(net.Links[g][e].Weight);
    float error = -1.0f;
    // The same inputs and weights must reproduce the same outputs bit for bit, so target minus
    // output is exactly 0; the zero Delta carries back to the hidden layer and no weight moves.
    net.Learn(inputs, &outputs, error);
    EXPECT_EQ(Bits(error), Bits(0.0f));
    for (size_t i = 1; i < 3; ++i)
        for (size_t j = 0; j < net.LayerSizes[i]; ++j)
            EXPECT_EQ(Bits(net.Neurons[i][j].Delta), Bits(0.0f)) << i << ' ' << j;
    size_t index = 0;
    for (size_t g = 0; g < 2; ++g)
        for (size_t e = 0; e < (g == 0 ? 4u : 2u); ++e)
            EXPECT_EQ(Bits(net.Links[g][e].Weight), Bits(before[index++]));
}

// Zero inputs give zero sums and outputs, where the slope is 1/2; doubled in the output layer, it
// makes each output Delta equal its target. Every weight step has a factor Input = 0, so the
// weights must keep their bits.
TEST(WorkedExamples, AllZeroInputsLearnNothingAndPassTheTargetsBack) {
    CNeuralNet net = MakeNet({4, 3, 2}, 1'700'000'000);
    // Destination 1, source 2 in a source layer of 3: index 1 × 3 + 2 = 5, the last link of the
    // gap.
    net.Links[1][1 * 3 + 2].Weight = -0.375f; // one negative weight among the random ones
    std::vector<float> before;
    for (size_t g = 0; g < 2; ++g)
        for (size_t e = 0; e < net.LayerSizes[g] * net.LayerSizes[g + 1]; ++e)
            before.push_back(net.Links[g][e].Weight);
    const float inputs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float targets[2] = {0.75f, 0x1.99999ap-4f};
    float error = 0.0f;
    net.Learn(inputs, targets, error);
    EXPECT_EQ(Bits(error), Bits(targets[1] + targets[0]));
    EXPECT_EQ(Bits(net.Neurons[2][0].Delta), Bits(targets[0]));
    EXPECT_EQ(Bits(net.Neurons[2][1].Delta), Bits(targets[1]));
    for (size_t j = 0; j < 3; ++j) {
        // 0.5 × Σ t_k × W(1, j → k), the sum rounded once per term in ascending k.
        float acc = 0.0f;
        for (size_t k = 0; k < 2; ++k)
            acc = static_cast<float>(static_cast<long double>(targets[k]) * net.Links[1][k * 3 + j].Weight +
                                     acc);
        EXPECT_EQ(Bits(net.Neurons[1][j].Delta), Bits(0.5f * acc)) << j;
    }
    size_t index = 0;
    for (size_t g = 0; g < 2; ++g)
        for (size_t e = 0; e < net.LayerSizes[g] * net.LayerSizes[g + 1]; ++e)
            EXPECT_EQ(Bits(net.Links[g][e].Weight), Bits(before[index++])) << g << ' ' << e;
}

} // namespace
