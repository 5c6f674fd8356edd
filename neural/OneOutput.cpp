#include "neural/OneOutput.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <bit>
#include <cmath>

namespace neural {

namespace {

[[gnu::always_inline]] inline uint32_t PassBody(const OneOutputGap& gap, float* __restrict scratch) {
    // The error term's first step is delta × w + 0 rounded once, as in the error terms of wider layers: the
    // float product, with the product's sign kept where an underflow made it -0.
    const float delta = gap.delta;
    const uint32_t deltaMask = delta != 0.0f ? 0x80000000u : 0u;
    uint32_t nonFinite = 0, deltaNonFinite = 0;
    int64_t risky = 0;
    Link* __restrict links = gap.links;
    Neuron* __restrict hidden = gap.hidden;
    double* __restrict hiddenSteps = gap.hiddenSteps;
    const float* __restrict derivatives = gap.derivatives;
    for (uint32_t j = 0; j < gap.n; ++j) {
        // Both loads before the stores: a load that overlapped a narrow store just made would wait for it.
        const float w = links[j].Weight;
        const float output = hidden[j].Output;
        scratch[j] = w;
        const float product = delta * w;
        const uint32_t productBits = std::bit_cast<uint32_t>(product);
        const uint32_t weightBits = std::bit_cast<uint32_t>(w);
        const uint32_t keep = (weightBits << 1) != 0 ? deltaMask : 0u;
        const float acc =
            std::bit_cast<float>(std::bit_cast<uint32_t>(product + 0.0f) | (productBits & keep));
        nonFinite |= static_cast<uint32_t>((productBits & 0x7F800000u) == 0x7F800000u) |
                     static_cast<uint32_t>((weightBits & 0x7F800000u) == 0x7F800000u);
        const float hiddenDelta = derivatives[j] * acc;
        hidden[j].Delta = hiddenDelta;
        hiddenSteps[j] = static_cast<double>(gap.rate) * static_cast<double>(hiddenDelta);
        deltaNonFinite |=
            static_cast<uint32_t>((std::bit_cast<uint32_t>(hiddenDelta) & 0x7F800000u) == 0x7F800000u);
        // The weight update in double with the test of UpdateWeight.
        const double change = gap.step * static_cast<double>(output);
        const double sum = change + static_cast<double>(w);
        risky |= UpdateMayRoundApart(change, sum);
        links[j].Weight = static_cast<float>(sum);
    }
    return (nonFinite != 0 ? 1u : 0u) | (risky != 0 ? 2u : 0u) | (deltaNonFinite != 0 ? 4u : 0u);
}

} // namespace

namespace detail {

uint32_t OneOutputPassPortable(const OneOutputGap& gap, float* scratch) {
    return PassBody(gap, scratch);
}

__attribute__((target("avx2"))) uint32_t OneOutputPassAvx2(const OneOutputGap& gap, float* scratch) {
    return PassBody(gap, scratch);
}

} // namespace detail

bool LearnOneOutputGap(const OneOutputGap& gap, float* scratch) {
    const uint32_t doubts = detail::UsesAvx2() ? detail::OneOutputPassAvx2(gap, scratch)
                                               : detail::OneOutputPassPortable(gap, scratch);
    bool finite = (doubts & 4u) == 0;
    if ((doubts & 1u) != 0 || !std::isfinite(gap.delta)) {
        // Infinities and NaN carried as the extended form carries them.
        finite = true;
        for (uint32_t j = 0; j < gap.n; ++j) {
            const float hiddenDelta = gap.derivatives[j] * MultiplyAdd(gap.delta, scratch[j], 0.0f);
            gap.hidden[j].Delta = hiddenDelta;
            gap.hiddenSteps[j] = static_cast<double>(gap.rate) * static_cast<double>(hiddenDelta);
            finite = finite && std::isfinite(hiddenDelta);
        }
    }
    if ((doubts & 2u) != 0) {
        // Some double forms could round apart: every weight again from its value before the change, exactly.
        bool unused = false;
        for (uint32_t j = 0; j < gap.n; ++j)
            gap.links[j].Weight = UpdateWeight(gap.step, gap.hidden[j].Output, scratch[j], unused);
    }
    return finite;
}

} // namespace neural
