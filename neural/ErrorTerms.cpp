#include "neural/ErrorTerms.h"

#include "neural/ExactRounding.h"
#include "neural/RecordLanes.h"
#include "neural/SigmoidBatch.h"

#include <bit>
#include <cmath>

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

[[gnu::always_inline]] inline bool StartBody(float delta, const Link* links, float* acc, uint32_t n) {
    // delta × w + 0 rounded once: the product of two floats rounded once is the float product, and adding +0
    // changes only a -0. A product that is -0 only because it underflowed keeps its sign, as in the exact
    // sum, so the product's sign goes back in wherever both factors are non-zero (it is the sum's own sign
    // for a non-zero product). Returns whether a factor or a product is not finite (left to the caller).
    const uint32_t deltaMask = delta != 0.0f ? 0x80000000u : 0u;
    uint32_t nonFinite = 0;
    for (uint32_t j = 0; j < n; ++j) {
        const float w = links[j].Weight;
        const float product = delta * w;
        const uint32_t productBits = std::bit_cast<uint32_t>(product);
        const uint32_t weightBits = std::bit_cast<uint32_t>(w);
        const uint32_t keep = (weightBits << 1) != 0 ? deltaMask : 0u;
        acc[j] = std::bit_cast<float>(std::bit_cast<uint32_t>(product + 0.0f) | (productBits & keep));
        nonFinite |= static_cast<uint32_t>((productBits & 0x7F800000u) == 0x7F800000u) |
                     static_cast<uint32_t>((weightBits & 0x7F800000u) == 0x7F800000u);
    }
    return nonFinite != 0;
}

} // namespace

namespace detail {

bool StartErrorTermsPortable(float delta, const Link* links, float* acc, uint32_t n) {
    return StartBody(delta, links, acc, n);
}

__attribute__((target("avx2"))) bool StartErrorTermsAvx2(float delta, const Link* links, float* acc,
                                                         uint32_t n) {
    return StartBody(delta, links, acc, n);
}

NEURAL_TARGET_AVX512 bool StartErrorTermsAvx512(float delta, const Link* links, float* acc, uint32_t n) {
    return StartBody(delta, links, acc, n);
}

void AccumulateErrorTermsPortable(float delta, const Link* links, float* acc, uint32_t n) {
    AccumulateBody(delta, links, acc, n);
}

// Eight links at a time: delta × w + acc as one fused multiply-add in double (the same value as the exact
// product plus acc rounded once), tested on the high and low words of the eight sums: an exponent field in
// [1023 - 126, 1023 + 127] and no exact midpoint, the test of MultiplyAdd. A group that fails it is done by
// MultiplyAdd, each element on its own, before anything of it is written.
__attribute__((target("avx2,fma"))) void AccumulateErrorTermsAvx2(float delta, const Link* links, float* acc,
                                                                  uint32_t n) {
    const __m256d deltaWide = _mm256_set1_pd(static_cast<double>(delta));
    const __m256i lowest = _mm256_set1_epi32(((1023 - 126) << 20) - 1);
    const __m256i beyond = _mm256_set1_epi32((1023 + 128) << 20);
    uint32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256 w = lanes::Get<1>(lanes::Load(links + j));
        const __m256d low = _mm256_fmadd_pd(deltaWide, _mm256_cvtps_pd(_mm256_castps256_ps128(w)),
                                            _mm256_cvtps_pd(_mm_loadu_ps(acc + j)));
        const __m256d high = _mm256_fmadd_pd(deltaWide, _mm256_cvtps_pd(_mm256_extractf128_ps(w, 1)),
                                             _mm256_cvtps_pd(_mm_loadu_ps(acc + j + 4)));
        // The low and the high words of the eight sums (in the same lanes, not in element order).
        const __m256i lowWords =
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high), 0x88));
        const __m256i highWords = _mm256_and_si256(
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high), 0xDD)),
            _mm256_set1_epi32(INT32_MAX));
        const __m256i inRange =
            _mm256_and_si256(_mm256_cmpgt_epi32(highWords, lowest), _mm256_cmpgt_epi32(beyond, highWords));
        const __m256i midpoint = _mm256_cmpeq_epi32(
            _mm256_and_si256(lowWords, _mm256_set1_epi32((1 << 29) - 1)), _mm256_set1_epi32(1 << 28));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(midpoint, inRange))) != 0xFF)
            [[unlikely]] {
            for (uint32_t q = j; q < j + 8; ++q)
                acc[q] = MultiplyAdd(delta, links[q].Weight, acc[q]);
            continue;
        }
        _mm256_storeu_ps(acc + j, _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low)));
    }
    for (; j < n; ++j)
        acc[j] = MultiplyAdd(delta, links[j].Weight, acc[j]);
}

} // namespace detail

void StartErrorTerms(float delta, const Link* links, float* acc, uint32_t n) {
    const bool nonFinite = detail::UsesAvx512() ? detail::StartErrorTermsAvx512(delta, links, acc, n)
                           : detail::UsesAvx2() ? detail::StartErrorTermsAvx2(delta, links, acc, n)
                                                : detail::StartErrorTermsPortable(delta, links, acc, n);
    if (nonFinite || !std::isfinite(delta)) {
        // Infinities and NaN take the general path, which carries them as the extended form does.
        for (uint32_t j = 0; j < n; ++j)
            acc[j] = 0.0f;
        AccumulateErrorTerms(delta, links, acc, n);
    }
}

void AccumulateErrorTerms(float delta, const Link* links, float* acc, uint32_t n) {
    if (detail::UsesAvx512())
        detail::AccumulateErrorTermsAvx512(delta, links, acc, n);
    else if (detail::UsesAvx2())
        detail::AccumulateErrorTermsAvx2(delta, links, acc, n);
    else
        detail::AccumulateErrorTermsPortable(delta, links, acc, n);
}

} // namespace neural
