#pragma once
#include <immintrin.h>

#include <cstdint>

// The exactness test of the weight update (UpdateMayRoundApart) on four double forms at once, for the AVX2
// builds.
namespace neural {

// All ones in the lanes where the double forms of UpdateWeight are sure of the float, as
// UpdateMayRoundApart tests them (|change| <= 64 |sum|, the sum's range, its distance to a midpoint).
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256d UpdateIsFine(__m256d change,
                                                                                   __m256d sum) {
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
    const __m256d size = _mm256_and_pd(sum, magnitude);
    const __m256i low = _mm256_and_si256(
        _mm256_sub_epi64(_mm256_castpd_si256(sum), _mm256_set1_epi64x((int64_t{1} << 28) - 512)),
        _mm256_set1_epi64x((int64_t{1} << 29) - 1));
    const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(size, _mm256_set1_pd(0x1p-126), _CMP_GE_OQ),
                                          _mm256_cmp_pd(size, _mm256_set1_pd(0x1p127), _CMP_LT_OQ));
    const __m256d close = _mm256_cmp_pd(_mm256_and_pd(change, magnitude),
                                        _mm256_mul_pd(size, _mm256_set1_pd(64.0)), _CMP_LE_OQ);
    const __m256d apart = _mm256_castsi256_pd(_mm256_cmpgt_epi64(low, _mm256_set1_epi64x(1024)));
    return _mm256_and_pd(_mm256_and_pd(inRange, close), apart);
}

} // namespace neural
