/*
 * Prepares the engine, its samples and its comparison with the reference. MakeNet constructs under
 * a fixed clock, so a reference seeded with the same second can start from equal weights. Tests
 * then change weights in both networks through SetWeight, feed both the vectors of a
 * CocktailSampler and let SameState find the first differing bit.
 */
#include "NeuralTestSupport.h"

#include "neural/Random.h"

#include <algorithm>
#include <numeric>
#include <string>

// The clock object lives until the return, so the fixed second covers the constructor and is gone
// once the caller has the network.
CNeuralNet MakeNet(const std::vector<uint16_t>& sizes, int64_t second, float rate, uint16_t gain) {
    FixedSecond clock(second);
    return CNeuralNet(static_cast<uint16_t>(sizes.size()), sizes.data(), rate, gain);
}

namespace {

std::string Describe(const char* what, size_t a, size_t b, const char* field, float got, float want) {
    char text[200];
    std::snprintf(text, sizeof text, "%s %zu element %zu %s: engine %a, reference %a", what, a, b, field,
                  static_cast<double>(got), static_cast<double>(want));
    return text;
}

} // namespace

testing::AssertionResult SameState(const CNeuralNet& net, const ReferenceNet& reference) {
    // The loops below index the engine's arrays by the reference's sizes, so different shapes must
    // end the comparison first.
    if (net.LayerCount != reference.sizes.size() || net.LayerSizes != reference.sizes)
        return testing::AssertionFailure() << "different shapes";
    for (size_t i = 0; i < reference.sizes.size(); ++i) {
        for (size_t j = 0; j < reference.sizes[i]; ++j) {
            const Neuron& n = net.Neurons[i][j];
            const ReferenceNet::Unit& u = reference.units[i][j];
            // Comparing bits tells -0 from +0 and lets equal NaN patterns match; == does neither.
            if (Bits(n.Sum) != Bits(u.Sum))
                return testing::AssertionFailure() << Describe("layer", i, j, "Sum", n.Sum, u.Sum);
            if (Bits(n.Output) != Bits(u.Output))
                return testing::AssertionFailure() << Describe("layer", i, j, "Output", n.Output, u.Output);
            if (Bits(n.Delta) != Bits(u.Delta))
                return testing::AssertionFailure() << Describe("layer", i, j, "Delta", n.Delta, u.Delta);
        }
    }
    for (size_t g = 0; g < reference.edges.size(); ++g) {
        for (size_t e = 0; e < reference.edges[g].size(); ++e) {
            const Link& l = net.Links[g][e];
            const ReferenceNet::Edge& r = reference.edges[g][e];
            if (Bits(l.Weight) != Bits(r.Weight))
                return testing::AssertionFailure() << Describe("gap", g, e, "Weight", l.Weight, r.Weight);
            if (Bits(l.Input) != Bits(r.Input))
                return testing::AssertionFailure() << Describe("gap", g, e, "Input", l.Input, r.Input);
            if (Bits(l.Product) != Bits(r.Product))
                return testing::AssertionFailure() << Describe("gap", g, e, "Product", l.Product, r.Product);
        }
    }
    return testing::AssertionSuccess();
}

void SetWeight(CNeuralNet& net, ReferenceNet& reference, size_t gap, size_t element, float weight) {
    net.Links[gap][element].Weight = weight;
    reference.edges[gap][element].Weight = weight;
}

std::vector<float> CocktailSampler::Inputs() {
    std::vector<float> inputs(inputs_, 0.0f);
    if (inputs_ == 0)
        return inputs;
    const uint32_t lines = std::min<uint32_t>(std::uniform_int_distribution<uint32_t>(3, 5)(rng_), inputs_);
    std::vector<uint32_t> positions(inputs_);
    std::iota(positions.begin(), positions.end(), 0u);
    // Shuffling all positions and using the first few keeps them distinct, so no share overwrites
    // another.
    std::shuffle(positions.begin(), positions.end(), rng_);
    // Whole percents adding up to 100: cut points in 1..99.
    std::vector<int> cuts;
    for (uint32_t c = 1; c < lines; ++c)
        cuts.push_back(std::uniform_int_distribution<int>(1, 99)(rng_));
    // The end points turn lines - 1 cuts into lines + 1 bounds: cuts 20 and 70 give shares of 20,
    // 50 and 30. Two equal cuts give a share of 0.
    cuts.push_back(0);
    cuts.push_back(100);
    std::sort(cuts.begin(), cuts.end());
    for (uint32_t l = 0; l < lines; ++l) {
        const int share = cuts[l + 1] - cuts[l];
        inputs[positions[l]] = static_cast<float>(share) * 0.01f;
    }
    return inputs;
}

// Each target is drawn by itself, 0 and 100 percent included, so they need not add up to 100.
std::vector<float> CocktailSampler::Targets() {
    std::vector<float> targets(outputs_);
    for (float& t : targets)
        t = static_cast<float>(std::uniform_int_distribution<int>(0, 100)(rng_)) / 100.0f;
    return targets;
}

std::vector<std::pair<neural::detail::Build, const char*>> AvailableBuilds() {
    std::vector<std::pair<neural::detail::Build, const char*>> builds = {
        {neural::detail::Build::Portable, "portable"}};
    // A processor without these instructions could not run the build, so each wider one is listed
    // only after its check.
    if (neural::detail::HasAvx2())
        builds.emplace_back(neural::detail::Build::Avx2, "avx2");
    if (neural::detail::HasAvx512())
        builds.emplace_back(neural::detail::Build::Avx512, "avx512");
    return builds;
}
