#include "neural/ErrorTerms.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <bit>

namespace neural {

namespace {

[[gnu::always_inline]] inline void AccumulateBody(float delta, const Link* links, float* acc, uint32_t n) {
    // The double forms, and whether one of them lands on a midpoint or out of the normal range (the test of
    // MultiplyAdd, with signed comparisons so that it vectorises).
    int64_t doubtful = 0;
    for (uint32_t j = 0; j < n; ++j) {
        const double v =
            static_cast<double>(delta) * static_cast<double>(links[j].Weight) + static_cast<double>(acc[j]);
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        const int64_t exponent = static_cast<int64_t>(bits << 1 >> 53);
        doubtful |= static_cast<int64_t>(exponent < 1023 - 126) |
                    static_cast<int64_t>(exponent > 1023 + 127) |
                    static_cast<int64_t>((bits & ((uint64_t{1} << 29) - 1)) == (uint64_t{1} << 28));
    }
    if (doubtful) {
        for (uint32_t j = 0; j < n; ++j)
            acc[j] = MultiplyAdd(delta, links[j].Weight, acc[j]);
        return;
    }
    for (uint32_t j = 0; j < n; ++j)
        acc[j] = static_cast<float>(static_cast<double>(delta) * static_cast<double>(links[j].Weight) +
                                    static_cast<double>(acc[j]));
}

} // namespace

namespace detail {

void AccumulateErrorTermsPortable(float delta, const Link* links, float* acc, uint32_t n) {
    AccumulateBody(delta, links, acc, n);
}

__attribute__((target("avx2"))) void AccumulateErrorTermsAvx2(float delta, const Link* links, float* acc,
                                                              uint32_t n) {
    AccumulateBody(delta, links, acc, n);
}

} // namespace detail

void AccumulateErrorTerms(float delta, const Link* links, float* acc, uint32_t n) {
    if (detail::UsesAvx2())
        detail::AccumulateErrorTermsAvx2(delta, links, acc, n);
    else
        detail::AccumulateErrorTermsPortable(delta, links, acc, n);
}

} // namespace neural
