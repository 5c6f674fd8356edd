// The evaluation that changes nothing: the outputs and floating-point errors of a forward pass, whatever
// state the passes left, and concurrent calls on one network.
#include "NeuralTestSupport.h"

#include "neural/FloatError.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

namespace {

// Every byte of every neuron and link, and the members beside them.
std::vector<uint8_t> Snapshot(const CNeuralNet& net) {
    // The sizes are part of the copy as well as the arrays, so a call that only resized or
    // re-tuned the network would also show up as a difference.
    std::vector<uint8_t> bytes;
    auto add = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    for (uint32_t i = 0; i < net.LayerCount; ++i)
        add(net.Neurons[i].get(), net.LayerSizes[i] * sizeof(Neuron));
    // There is one gap fewer than there are layers. Writing the bound as g + 1 keeps it from
    // wrapping below zero, and a single layer such as {6} gives no gaps at all. The size_t factor
    // makes the product 64-bit before the sizes are multiplied.
    for (uint32_t g = 0; g + 1 < net.LayerCount; ++g)
        add(net.Links[g].get(), size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1] * sizeof(Link));
    add(net.LayerSizes.data(), net.LayerSizes.size() * sizeof(uint32_t));
    add(&net.LayerCount, sizeof net.LayerCount);
    add(&net.LearningRate, sizeof net.LearningRate);
    add(&net.Gain, sizeof net.Gain);
    return bytes;
}

// What a forward pass gives: the output bits, or the kind of error it raised.
struct Outcome {
    // Kept as bit patterns so that equality is exact: 0.0 and -0.0 differ, while a NaN equals the
    // same NaN, which comparing floats would deny.
    std::vector<uint32_t> bits;
    std::optional<FloatError::Kind> error;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    if (o.error)
        *os << "error " << static_cast<int>(*o.error);
    else
        for (uint32_t b : o.bits)
            *os << std::hex << b << ' ';
}

// On an error the bits stay empty, so outputs written before the throw take no part in a
// comparison. Two failing passes are equal when their kinds are, however far each one got.
Outcome PassOutcome(const std::function<void(float*)>& pass, uint32_t outputs) {
    std::vector<float> out(outputs);
    try {
        pass(out.data());
    } catch (const FloatError& e) {
        return {{}, e.kind()};
    }
    Outcome outcome;
    for (float o : out)
        outcome.bits.push_back(Bits(o));
    return outcome;
}

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// A network and inputs set up by hand, and whether a pass runs between the change and the evaluation.
struct Case {
    const char* name;
    std::vector<uint16_t> sizes;
    // Changes the weights or Gain of both networks and fills the inputs.
    std::function<void(CNeuralNet&, ReferenceNet&, std::vector<float>&)> setUp;
    bool passFirst; // a forward pass of other inputs after WeightsChanged(), before the evaluation
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Overwrites the weights of one gap in both networks together; the other gaps keep what the
// learning steps gave them.
void Fill(CNeuralNet& net, ReferenceNet& ref, size_t gap, float weight) {
    for (size_t e = 0; e < ref.edges[gap].size(); ++e)
        SetWeight(net, ref, gap, e, weight);
}

std::vector<Case> Cases() {
    using Net = CNeuralNet;
    using Ref = ReferenceNet;
    using In = std::vector<float>;
    return {
        {"InputThatOverflows", {20, 60, 1}, [](Net&, Ref&, In& in) { in[3] = 0.5f, in[9] = 100.0f; }, true},
        {"NotANumberBeforeAnOverflow",
         {20, 60, 1},
         [](Net&, Ref&, In& in) { in[2] = nan, in[9] = 100.0f; },
         true},
        {"OverflowBeforeNotANumber",
         {20, 60, 1},
         [](Net&, Ref&, In& in) { in[2] = -100.0f, in[9] = nan; },
         true},
        {"InfiniteInputSaturates", {20, 40, 5}, [](Net&, Ref&, In& in) { in[4] = -inf; }, true},
        {"HiddenSumThatOverflows",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             Fill(n, r, 0, 400.0f);
             in[5] = 0.5f;
         },
         true},
        {"HiddenSumsThatSaturate",
         {20, 40, 5},
         [](Net& n, Ref& r, In& in) {
             Fill(n, r, 0, 80.0f);
             in[5] = 0.5f, in[6] = -0.5f;
         },
         true},
        {"InfiniteWeightBehindAZeroInput",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             SetWeight(n, r, 0, 7 * 20 + 11, inf);
             in[0] = 0.5f;
         },
         false},
        {"InfiniteWeightBehindAZeroInputAfterAPass",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             SetWeight(n, r, 0, 7 * 20 + 11, inf);
             in[0] = 0.5f;
         },
         true},
        {"NotANumberWeightBehindAZeroInputAfterAPass",
         {20, 40, 5},
         [](Net& n, Ref& r, In& in) {
             SetWeight(n, r, 0, 3 * 20 + 12, nan);
             in[1] = 0.25f;
         },
         true},
        {"InfiniteWeightsOfBothSigns",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             SetWeight(n, r, 0, 4 * 20 + 1, inf);
             SetWeight(n, r, 0, 4 * 20 + 2, -inf);
             in[1] = 0.5f, in[2] = 0.25f;
         },
         true},
        {"NegativeZeroWeights",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             Fill(n, r, 0, -0.0f);
             in[3] = 0.5f;
         },
         true},
        {"SubnormalWeightsAndInputs",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             Fill(n, r, 0, 0x1p-140f);
             SetWeight(n, r, 0, 2 * 20 + 8, -0x1p-149f);
             in[3] = 0x1p-130f, in[8] = 0.75f, in[9] = -0x1p-149f;
         },
         true},
        {"InfiniteGainMakesZeroInputsInvalid",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             n.Gain = inf, r.gain = inf;
             in[4] = -0.5f;
         },
         false},
        {"ZeroGainWithAnInfiniteInput",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             n.Gain = 0.0f, r.gain = 0.0f;
             in[6] = inf;
         },
         false},
        {"InfiniteWeightIntoAnOutput",
         {20, 40, 5},
         [](Net& n, Ref& r, In& in) {
             SetWeight(n, r, 1, 2 * 40 + 7, inf);
             in[1] = 0.5f;
         },
         true},
        {"OutputSumThatOverflows",
         {20, 60, 1},
         [](Net& n, Ref& r, In& in) {
             Fill(n, r, 1, 100.0f);
             in[2] = 0.75f;
         },
         true},
        {"EmptyInputLayer", {0, 0, 5}, [](Net&, Ref&, In&) {}, true},
        {"SingleLayer", {6}, [](Net&, Ref&, In& in) { in[1] = 90.0f, in[4] = -0.0f; }, true},
    };
}

class EvaluationCases : public testing::TestWithParam<Case> {};

// The reference of the case's network, built in the same second.
ReferenceNet MakeReference(const Case& c) {
    return ReferenceNet(std::vector<uint32_t>(c.sizes.begin(), c.sizes.end()), ProgramRate, 1,
                        1'766'000'321u);
}

// A few learning steps on cocktail-like samples, so that the passes keep their lists and copies of the
// weights; the reference, when given, learns the same.
void LearnSome(CNeuralNet& net, ReferenceNet* ref, CocktailSampler& sampler) {
    for (int step = 0; step < 8; ++step) {
        const std::vector<float> in = sampler.Inputs(), target = sampler.Targets();
        float error;
        net.Learn(in.data(), target.data(), error);
        if (ref)
            ref->Learn(in.data(), target.data(), error);
    }
}

TEST_P(EvaluationCases, GiveWhatTheForwardPassGives) {
    const Case& c = GetParam();
    for (const auto& [build, buildName] : AvailableBuilds()) {
        SCOPED_TRACE(buildName);
        const UsingBuild using_(build);
        CNeuralNet net = MakeNet(c.sizes, 1'766'000'321);
        ReferenceNet ref = MakeReference(c);
        const uint32_t inputs = c.sizes.front(), outputs = c.sizes.back();
        CocktailSampler sampler(inputs, outputs, 17);
        LearnSome(net, &ref, sampler);
        std::vector<float> in(inputs, 0.0f);
        c.setUp(net, ref, in);
        net.WeightsChanged();
        if (c.passFirst) {
            // The pass visits every link and finds out whether the weights allow skipping; a small input,
            // which none of the weights above makes overflow.
            std::vector<float> other(inputs, 0.0f);
            if (inputs > 0)
                other[0] = 0.01f;
            PassOutcome([&](float* out) { net.Propagate(other.data(), out); }, outputs);
            PassOutcome([&](float* out) { ref.Propagate(other.data(), out); }, outputs);
        }
        EvaluationScratch scratch(net);
        const std::vector<uint8_t> before = Snapshot(net);
        const Outcome evaluated =
            PassOutcome([&](float* out) { net.Evaluate(in.data(), out, scratch); }, outputs);
        EXPECT_EQ(Snapshot(net), before);
        const Outcome expected = PassOutcome([&](float* out) { ref.Propagate(in.data(), out); }, outputs);
        EXPECT_EQ(evaluated, expected);
        EXPECT_EQ(PassOutcome([&](float* out) { net.Propagate(in.data(), out); }, outputs), expected);
    }
}

// A batch holding the case's input among cocktail-like ones, more than one batch's room in all: each input
// gets Evaluate's outputs bit for bit, or, where Evaluate raises an error, no outputs and the mark that says
// so; the network is left as it was.
TEST_P(EvaluationCases, ManyAtOnceGiveWhatEachGivesAlone) {
    const Case& c = GetParam();
    for (const auto& [build, buildName] : AvailableBuilds()) {
        SCOPED_TRACE(buildName);
        const UsingBuild using_(build);
        CNeuralNet net = MakeNet(c.sizes, 1'766'000'321);
        ReferenceNet ref = MakeReference(c);
        const uint32_t inputs = c.sizes.front(), outputs = c.sizes.back();
        CocktailSampler sampler(inputs, outputs, 29);
        LearnSome(net, nullptr, sampler);
        std::vector<float> in(inputs, 0.0f);
        c.setUp(net, ref, in);
        net.WeightsChanged();
        if (c.passFirst && inputs > 0) {
            std::vector<float> other(inputs, 0.0f);
            other[0] = 0.01f;
            PassOutcome([&](float* out) { net.Propagate(other.data(), out); }, outputs);
        }
        // The case's input at 1, 2, 9 and 17; cocktails elsewhere.
        constexpr uint32_t count = kEvaluationBatch + 3;
        std::vector<std::vector<float>> batch;
        for (uint32_t b = 0; b < count; ++b)
            batch.push_back(b == 1 || b == 2 || b == 9 || b == 17 ? in : sampler.Inputs());
        std::vector<const float*> pointers;
        for (const std::vector<float>& input : batch)
            pointers.push_back(input.data());
        EvaluationScratch one(net);
        BatchScratch scratch(net);
        const std::vector<uint8_t> before = Snapshot(net);
        const float untouched = 0x1.5p-3f;
        std::vector<float> got(size_t{count} * outputs, untouched);
        bool evaluated[count];
        net.EvaluateMany(pointers.data(), count, got.data(), evaluated, scratch);
        EXPECT_EQ(Snapshot(net), before);
        for (uint32_t b = 0; b < count; ++b) {
            SCOPED_TRACE(b);
            const Outcome alone =
                PassOutcome([&](float* out) { net.Evaluate(batch[b].data(), out, one); }, outputs);
            EXPECT_EQ(evaluated[b], !alone.error.has_value());
            Outcome many;
            for (uint32_t o = 0; o < outputs; ++o)
                many.bits.push_back(Bits(got[size_t{b} * outputs + o]));
            if (alone.error)
                EXPECT_EQ(many.bits, std::vector<uint32_t>(outputs, Bits(untouched)));
            else
                EXPECT_EQ(many, alone);
        }
    }
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Inputs, EvaluationCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(Evaluation, ManyThreadsOnOneNetworkGiveTheSerialOutputsAndWriteNothing) {
    // Alone or a batch at a time.
    // The rating network of the real book's size, trained a little on cocktails and dense inputs; its last
    // pass leaves the source-major copy of the weights current, which the cocktails are summed from.
    const std::vector<uint16_t> shape{167, 501, 1};
    CNeuralNet net = MakeNet(shape, 1'766'000'777);
    CocktailSampler sampler(shape[0], shape[2], 23);
    std::vector<std::vector<float>> samples;
    for (int s = 0; s < 60; ++s) {
        std::vector<float> in = sampler.Inputs();
        if (s % 10 == 4)
            for (float& x : in)
                x = x == 0.0f ? 0.002f : x;
        samples.push_back(std::move(in));
    }
    for (int step = 0; step < 30; ++step) {
        float error;
        net.Learn(samples[static_cast<size_t>(step)].data(), sampler.Targets().data(), error);
    }
    std::vector<float> serial(samples.size());
    for (size_t s = 0; s < samples.size(); ++s)
        net.Propagate(samples[s].data(), &serial[s]);
    const std::vector<uint8_t> before = Snapshot(net);
    constexpr unsigned threads = 6;
    std::vector<std::vector<float>> got(threads, std::vector<float>(samples.size()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            EvaluationScratch scratch(net);
            BatchScratch batch(net);
            std::vector<const float*> pointers;
            for (const std::vector<float>& sample : samples)
                pointers.push_back(sample.data());
            bool evaluated[60];
            for (int round = 0; round < 5; ++round) {
                // Every other thread takes the samples a batch at a time.
                if (t % 2 == 1) {
                    net.EvaluateMany(pointers.data(), static_cast<uint32_t>(samples.size()), got[t].data(),
                                     evaluated, batch);
                    continue;
                }
                for (size_t s = 0; s < samples.size(); ++s) {
                    const size_t k = (s + t * 7) % samples.size();
                    net.Evaluate(samples[k].data(), &got[t][k], scratch);
                }
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(Snapshot(net), before);
    for (unsigned t = 0; t < threads; ++t)
        for (size_t s = 0; s < samples.size(); ++s)
            ASSERT_EQ(Bits(got[t][s]), Bits(serial[s])) << "thread " << t << " sample " << s;
}

} // namespace
