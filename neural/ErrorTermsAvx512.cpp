// The AVX-512 build of the error terms' accumulation: sixteen links at a time, as the AVX2 build does eight.
#include "neural/RecordLanes512.h"

#include "neural/ErrorTerms.h"
#include "neural/ExactRounding.h"

namespace neural::detail {

// delta × w + acc as one fused multiply-add in double (the exact product plus acc rounded once, as the
// product of two floats is exact in double), kept where the double rounds to the extended form's float: an
// exponent field in [1023 - 126, 1023 + 127] and no exact midpoint between two floats, the test of
// MultiplyAdd. A group that fails it is done by MultiplyAdd, each element on its own, before anything of it
// is written.
NEURAL_AVX512 void AccumulateErrorTermsAvx512(float delta, const Link* links, float* acc, uint32_t n) {
    const __m512d deltaWide = _mm512_set1_pd(static_cast<double>(delta));
    const __m512i exponentMask = _mm512_set1_epi64(0x7FF);
    const __m512i lowest = _mm512_set1_epi64(1023 - 126), highest = _mm512_set1_epi64(1023 + 127);
    const __m512i halfMask = _mm512_set1_epi64((int64_t{1} << 29) - 1),
                  half = _mm512_set1_epi64(int64_t{1} << 28);
    // The lanes of eight sums that the test passes.
    const auto sure = [&](__m512d v) NEURAL_AVX512 {
        const __m512i bits = _mm512_castpd_si512(v);
        const __m512i exponent = _mm512_and_si512(_mm512_srli_epi64(bits, 52), exponentMask);
        __mmask8 fine = _mm512_cmpge_epi64_mask(exponent, lowest);
        fine = _mm512_mask_cmple_epi64_mask(fine, exponent, highest);
        return _mm512_mask_cmpneq_epi64_mask(fine, _mm512_and_si512(bits, halfMask), half);
    };
    uint32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m512 w = lanes16::Get<1>(lanes16::Load(links + j));
        const __m512 a = _mm512_loadu_ps(acc + j);
        const __m512d low = _mm512_fmadd_pd(deltaWide, _mm512_cvtps_pd(_mm512_castps512_ps256(w)),
                                            _mm512_cvtps_pd(_mm512_castps512_ps256(a)));
        const __m512d high = _mm512_fmadd_pd(deltaWide, _mm512_cvtps_pd(_mm512_extractf32x8_ps(w, 1)),
                                             _mm512_cvtps_pd(_mm512_extractf32x8_ps(a, 1)));
        if (_mm512_kunpackb(sure(high), sure(low)) != 0xFFFF) [[unlikely]] {
            for (uint32_t q = j; q < j + 16; ++q)
                acc[q] = MultiplyAdd(delta, links[q].Weight, acc[q]);
            continue;
        }
        _mm512_storeu_ps(acc + j, _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)),
                                                     _mm512_cvtpd_ps(high), 1));
    }
    for (; j < n; ++j)
        acc[j] = MultiplyAdd(delta, links[j].Weight, acc[j]);
}

} // namespace neural::detail
