/*
 * Computes the network link by link in long double and rounds to float at each store, which fixes
 * the bits the engine is compared with. The constructor draws the weights from the seed. Learn
 * first runs Propagate, whose sums and outputs it needs, then derives the error terms from the
 * last layer backwards and changes the weights last.
 */
#include "ReferenceNet.h"

#include "neural/FloatError.h"

#include <cmath>

namespace {

uint32_t NextDraw(uint32_t& state) {
    state = static_cast<uint32_t>((uint64_t{state} * 22695477u + 1u) & 0xFFFFFFFFu);
    return (state >> 16) & 0x7FFFu;
}

// Storing v into a float: infinity or not-a-number is the floating-point error.
void MustFit(long double v) {
    if (v != v)
        throw FloatError(FloatError::Kind::Invalid);
    // The rounded value is tested: 1e39 is finite as a long double but infinite as a float, so it
    // throws.
    if (std::isinf(static_cast<float>(v)))
        throw FloatError(FloatError::Kind::Overflow);
}

} // namespace

ReferenceNet::ReferenceNet(std::vector<uint32_t> layerSizes, float rate, uint16_t g, uint32_t seed)
    : sizes(std::move(layerSizes)), learningRate(rate), gain(g) {
    generatorState = seed;
    NextDraw(generatorState);
    for (uint32_t size : sizes)
        units.emplace_back(size);
    for (size_t gap = 0; gap + 1 < sizes.size(); ++gap) {
        edges.emplace_back(size_t{sizes[gap]} * sizes[gap + 1]);
        for (Edge& edge : edges.back()) {
            // Remainders 0 to 499 give weights from 0 to 0.499, drawn in edge order. With seed 0
            // the first kept draw is 346 and the first weight 0.346.
            const long double r = NextDraw(generatorState) % 500;
            edge.Weight = static_cast<float>(r / 1000.0L);
        }
    }
}

long double ReferenceNet::Activation(float x) const {
    const double y = static_cast<double>(gain) * static_cast<double>(x); // exact
    const double ex = std::exp(y);
    MustFit(ex);
    // Rounding before the quotient shows in the result: with gain 1 and x = 2^-30, e becomes 1 and
    // the activation 0.
    const float e = static_cast<float>(ex);
    return (static_cast<long double>(e) - 1) / (static_cast<long double>(e) + 1);
}

long double ReferenceNet::Derivative(float x) const {
    const long double gx = static_cast<long double>(gain) * x;
    MustFit(gx);
    const float y = static_cast<float>(gx);
    // The sum is symmetric in y, so a large negative y overflows here although Activation accepts
    // it. At y = 0 with gain 1 the result is 2 / 4 = 0.5.
    const long double d = static_cast<long double>(std::exp(static_cast<double>(y))) +
                          static_cast<long double>(std::exp(-static_cast<double>(y))) + 2;
    MustFit(d);
    return 2 * static_cast<long double>(gain) / d;
}

void ReferenceNet::Propagate(const float* inputs, float* outputs) {
    for (size_t k = 0; k < sizes[0]; ++k) {
        units[0][k].Sum = inputs[k];
        units[0][k].Output = static_cast<float>(Activation(inputs[k]));
    }
    for (size_t i = 1; i < sizes.size(); ++i) {
        for (size_t j = 0; j < sizes[i]; ++j) {
            units[i][j].Sum = 0;
            for (size_t k = 0; k < sizes[i - 1]; ++k) {
                // Each receiving unit has a row of edges: with 3 sending units, unit 1 finds its
                // link from unit 2 at 1 * 3 + 2 = 5.
                Edge& edge = edges[i - 1][j * sizes[i - 1] + k];
                edge.Input = units[i - 1][k].Output;
                edge.Product = static_cast<float>(static_cast<long double>(edge.Input) * edge.Weight);
                // The product and every partial sum are rounded to float, so the order of k is
                // part of the result.
                units[i][j].Sum =
                    static_cast<float>(static_cast<long double>(edge.Product) + units[i][j].Sum);
            }
            units[i][j].Output = static_cast<float>(Activation(units[i][j].Sum));
        }
    }
    for (size_t j = 0; j < sizes.back(); ++j)
        outputs[j] = units.back()[j].Output;
}

void ReferenceNet::Learn(const float* inputs, const float* targets, float& error) {
    const size_t last = sizes.size() - 1;
    std::vector<float> outputs(sizes[last]);
    Propagate(inputs, outputs.data());
    error = 0;
    for (size_t i = 0; i < sizes[last]; ++i) {
        const float d = static_cast<float>(static_cast<long double>(targets[i]) - outputs[i]);
        error = static_cast<float>(std::fabs(static_cast<long double>(d)) + error);
    }
    for (size_t l = last; l >= 1; --l) {
        for (size_t j = 0; j < sizes[l]; ++j) {
            Unit& unit = units[l][j];
            const float g = static_cast<float>(Derivative(unit.Sum));
            if (l == last) {
                const float e = static_cast<float>(static_cast<long double>(targets[j]) - unit.Output);
                unit.Delta = static_cast<float>(2 * static_cast<long double>(g) * e);
            } else {
                float acc = 0;
                for (size_t k = 0; k < sizes[l + 1]; ++k) {
                    // Here unit j is the sender, so its links form a column, one in each row of
                    // the next gap.
                    const long double w = edges[l][k * sizes[l] + j].Weight;
                    acc = static_cast<float>(units[l + 1][k].Delta * w + acc);
                }
                unit.Delta = static_cast<float>(static_cast<long double>(g) * acc);
            }
        }
    }
    // Weights change only after every Delta is known, because the hidden error terms above must
    // read the weights that Propagate used.
    for (size_t l = last; l >= 1; --l) {
        for (size_t j = 0; j < sizes[l]; ++j) {
            for (size_t k = 0; k < sizes[l - 1]; ++k) {
                Edge& edge = edges[l - 1][j * sizes[l - 1] + k];
                const long double change =
                    static_cast<long double>(learningRate) * units[l][j].Delta * units[l - 1][k].Output;
                // The change is still a long double here, so weight and change are rounded to
                // float together, once.
                edge.Weight = static_cast<float>(change + edge.Weight);
            }
        }
    }
}
