#include "neural/OutputSum.h"

#include "neural/SigmoidBatch.h"

#include <bit>
#include <cstring>

namespace neural {

namespace {

using Doubles = double __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(16)));
using Words = int64_t __attribute__((vector_size(32)));

// Elements per round: one chain step each, and their derivatives as one vector.
constexpr uint32_t Round = 4;

// The derivative 2e / (e + 1)^2 of four elements at once, each operation rounded as in double, and whether
// one of them lies out of the fast form's range or near a midpoint between two floats (the test of
// DerivativeNeedsExact: the slack is 64 units of the double's last place), added to risky.
[[gnu::always_inline]] inline void DeriveRound(const double* exps, float* derivatives, Words& risky) {
    Doubles e;
    std::memcpy(&e, exps, sizeof e);
    const Doubles onePlus = e + 1.0;
    const Doubles result = 2.0 * e / (onePlus * onePlus);
    const Floats rounded = __builtin_convertvector(result, Floats);
    std::memcpy(derivatives, &rounded, sizeof rounded);
    constexpr int64_t slack = 64;
    const Words inRange = (e > 0x1p-126) & (e < 0x1p126);
    const Words low =
        (__builtin_bit_cast(Words, result) - ((int64_t{1} << 28) - slack)) & ((int64_t{1} << 29) - 1);
    risky |= ~inRange | (low <= 2 * slack);
}

[[gnu::always_inline]] inline float ChainStep(Link& link, float output, float sum) {
    const float product = output * link.Weight;
    link.Input = output;
    link.Product = product;
    return product + sum;
}

[[gnu::always_inline]] inline float SumBody(const OutputSumPass& pass, bool& doubtful) {
    Link* links = pass.links;
    const float* outputs = pass.outputs;
    float sum = 0.0f;
    uint32_t k = 0;
    if (pass.exps != nullptr) {
        Words risky = {0, 0, 0, 0};
        for (; k + Round <= pass.n; k += Round) {
            for (uint32_t q = 0; q < Round; ++q)
                sum = ChainStep(links[k + q], outputs[k + q], sum);
            DeriveRound(pass.exps + k, pass.derivatives + k, risky);
        }
        bool any = (risky[0] | risky[1] | risky[2] | risky[3]) != 0;
        for (uint32_t j = k; j < pass.n; ++j) {
            const double e = pass.exps[j], onePlus = e + 1.0;
            pass.derivatives[j] = static_cast<float>(2.0 * e / (onePlus * onePlus));
            any = any || DerivativeNeedsExact(e);
        }
        doubtful = any;
    }
    for (; k < pass.n; ++k)
        sum = ChainStep(links[k], outputs[k], sum);
    return sum;
}

} // namespace

namespace detail {

float SumToOneOutputPortable(const OutputSumPass& pass, bool& doubtful) {
    return SumBody(pass, doubtful);
}

__attribute__((target("avx2"))) float SumToOneOutputAvx2(const OutputSumPass& pass, bool& doubtful) {
    return SumBody(pass, doubtful);
}

} // namespace detail

float SumToOneOutput(const OutputSumPass& pass, bool& doubtful) {
    return detail::UsesAvx2() ? detail::SumToOneOutputAvx2(pass, doubtful)
                              : detail::SumToOneOutputPortable(pass, doubtful);
}

} // namespace neural
