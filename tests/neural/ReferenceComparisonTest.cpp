// The engine against the literal reference, bit for bit, after every pass and every learning step; and the
// evaluation that changes nothing against both.
#include "NeuralTestSupport.h"

#include <string>

namespace {

enum class Inputs { Cocktail, Dense, Awkward, Mixed };

struct Scenario {
    std::string name;
    std::vector<uint16_t> sizes;
    uint16_t gain;
    float weightSpread; // 0 keeps the construction's weights, else uniform in [-spread, spread]
    Inputs inputs;
    int steps;
};

void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

class ReferenceComparison : public testing::TestWithParam<Scenario> {
protected:
    void EveryFieldAfterEveryStep();
};

// Inputs whose activation is 0 although they are not 0, negative zeros, and ordinary values.
std::vector<float> AwkwardInputs(uint32_t n, std::mt19937& rng) {
    std::vector<float> v(n, 0.0f);
    for (float& x : v) {
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            x = -0.0f;
            break;
        case 1:
            x = 0x1p-30f;
            break; // exp rounds to 1: the output is 0
        case 2:
            x = -std::ldexp(1.0f, -std::uniform_int_distribution<int>(20, 140)(rng));
            break;
        case 3:
            x = std::uniform_real_distribution<float>(-20.0f, 20.0f)(rng);
            break;
        default:
            break;
        }
    }
    return v;
}

TEST_P(ReferenceComparison, EveryFieldAfterEveryStep) {
    EveryFieldAfterEveryStep();
}

void ReferenceComparison::EveryFieldAfterEveryStep() {
    const Scenario& s = GetParam();
    const int64_t second = 1'766'000'000 + static_cast<int64_t>(s.sizes[0]);
    CNeuralNet net = MakeNet(s.sizes, second, ProgramRate, s.gain);
    ReferenceNet reference(std::vector<uint32_t>(s.sizes.begin(), s.sizes.end()), ProgramRate, s.gain,
                           static_cast<uint32_t>(second));
    ASSERT_TRUE(SameState(net, reference));
    std::mt19937 rng(s.sizes[0] * 7919u + s.sizes.back());
    if (s.weightSpread > 0.0f) {
        std::uniform_real_distribution<float> weight(-s.weightSpread, s.weightSpread);
        for (size_t g = 0; g + 1 < s.sizes.size(); ++g)
            for (size_t e = 0; e < size_t{s.sizes[g]} * s.sizes[g + 1]; ++e)
                SetWeight(net, reference, g, e, weight(rng));
    }
    const uint32_t inputs = s.sizes.front(), outputs = s.sizes.back();
    CocktailSampler sampler(inputs, outputs, static_cast<uint32_t>(rng()));
    // A small book of samples learnt in passes, as a training run does, with generator-style forward
    // passes of fresh candidates in between.
    std::vector<std::vector<float>> book, targets;
    for (int c = 0; c < 12; ++c) {
        if (s.inputs == Inputs::Cocktail || (s.inputs == Inputs::Mixed && c % 3 == 0)) {
            book.push_back(sampler.Inputs());
        } else if (s.inputs == Inputs::Dense || (s.inputs == Inputs::Mixed && c % 3 != 0)) {
            std::vector<float> v(inputs);
            for (float& x : v)
                x = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
            book.push_back(v);
        } else {
            book.push_back(AwkwardInputs(inputs, rng));
        }
        targets.push_back(sampler.Targets());
    }
    std::vector<float> out(outputs), refOut(outputs), evaluated(outputs);
    EvaluationScratch scratch;
    for (int step = 0; step < s.steps; ++step) {
        const size_t c = static_cast<size_t>(step) % book.size();
        // The sample evaluated first: the reference's learning step leaves the same outputs in its output
        // layer, and the engine's fields stay as the step before left them.
        net.Evaluate(book[c].data(), evaluated.data(), scratch);
        ASSERT_TRUE(SameState(net, reference)) << "after the evaluation before step " << step;
        float error = 0.0f, refError = 0.0f;
        net.Learn(book[c].data(), targets[c].data(), error);
        reference.Learn(book[c].data(), targets[c].data(), refError);
        ASSERT_EQ(Bits(error), Bits(refError)) << "step " << step;
        ASSERT_TRUE(SameState(net, reference)) << "after learning step " << step;
        for (uint32_t j = 0; j < outputs; ++j)
            ASSERT_EQ(Bits(evaluated[j]), Bits(reference.units.back()[j].Output))
                << "evaluation before step " << step << " output " << j;
        if (step % 5 == 4) {
            const std::vector<float> candidate = sampler.Inputs();
            net.Evaluate(candidate.data(), evaluated.data(), scratch);
            net.Propagate(candidate.data(), out.data());
            reference.Propagate(candidate.data(), refOut.data());
            for (uint32_t j = 0; j < outputs; ++j) {
                ASSERT_EQ(Bits(out[j]), Bits(refOut[j])) << "step " << step << " output " << j;
                ASSERT_EQ(Bits(evaluated[j]), Bits(refOut[j]))
                    << "evaluation after step " << step << ' ' << j;
            }
            ASSERT_TRUE(SameState(net, reference)) << "after the pass following step " << step;
        }
    }
}

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> list;
    for (const uint16_t n : std::initializer_list<uint16_t>{1, 2, 7, 20, 45}) {
        const uint16_t n2 = static_cast<uint16_t>(2 * n), n3 = static_cast<uint16_t>(3 * n);
        const std::string size = std::to_string(n);
        list.push_back({"Rating" + size, {n, n3, 1}, 1, 0.0f, Inputs::Cocktail, 400});
        list.push_back({"Taste" + size, {n, n2, 5}, 1, 0.0f, Inputs::Cocktail, 400});
    }
    list.push_back({"RatingSignedWeights", {16, 48, 1}, 1, 1.5f, Inputs::Cocktail, 300});
    list.push_back({"TasteSignedWeights", {16, 32, 5}, 1, 1.5f, Inputs::Cocktail, 300});
    list.push_back({"RatingDense", {12, 36, 1}, 1, 0.0f, Inputs::Dense, 300});
    // Rows wider than a vector of every build, and samples that turn from few inputs to many and back.
    list.push_back({"RatingDenseWide", {37, 111, 1}, 1, 0.0f, Inputs::Dense, 200});
    list.push_back({"TasteMixed", {33, 66, 5}, 1, 0.6f, Inputs::Mixed, 300});
    list.push_back({"RatingMixed", {40, 120, 1}, 1, 0.0f, Inputs::Mixed, 300});
    list.push_back({"RatingGainTwo", {8, 24, 1}, 2, 0.8f, Inputs::Cocktail, 300});
    list.push_back({"RatingAwkwardInputs", {10, 30, 1}, 1, 1.0f, Inputs::Awkward, 300});
    list.push_back({"FourLayersOneOutput", {9, 12, 7, 1}, 1, 0.8f, Inputs::Cocktail, 300});
    list.push_back({"TasteDense", {12, 24, 5}, 1, 0.6f, Inputs::Dense, 300});
    list.push_back({"TasteAwkwardInputs", {10, 20, 5}, 1, 1.0f, Inputs::Awkward, 300});
    list.push_back({"GainTwo", {8, 16, 5}, 2, 0.0f, Inputs::Cocktail, 300});
    list.push_back({"FourLayers", {9, 12, 7, 3}, 1, 0.8f, Inputs::Cocktail, 300});
    list.push_back({"EmptyHiddenLayer", {4, 0, 2}, 1, 0.0f, Inputs::Cocktail, 50});
    list.push_back({"SingleLayer", {6}, 1, 0.0f, Inputs::Awkward, 50});
    return list;
}

// The same with the plain builds of the layer-wide forms, whatever the processor.
TEST_P(ReferenceComparison, EveryFieldAfterEveryStepWithThePlainBuilds) {
    const UsingBuild plain(neural::detail::Build::Portable);
    ASSERT_FALSE(neural::detail::UsesAvx2());
    EveryFieldAfterEveryStep();
}

// And with the AVX2 builds where the processor has wider ones too.
TEST_P(ReferenceComparison, EveryFieldAfterEveryStepWithTheAvx2Builds) {
    if (!neural::detail::HasAvx512())
        GTEST_SKIP() << "the AVX2 builds are the default here, or not available";
    const UsingBuild avx2(neural::detail::Build::Avx2);
    ASSERT_TRUE(neural::detail::UsesAvx2());
    ASSERT_FALSE(neural::detail::UsesAvx512());
    EveryFieldAfterEveryStep();
}

INSTANTIATE_TEST_SUITE_P(Networks, ReferenceComparison, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& param) { return param.param.name; });

} // namespace
