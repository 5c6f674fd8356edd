#include "neural/ColumnCopy.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

namespace neural {

namespace {

// The column loops ask for no lines ahead, but for the AVX2 weight update of a far column (see
// FarColumnBytes): elsewhere the lines are near, and requests of their own made the passes slower.

// Sixteen destinations at a time, their sums held while every listed column adds to them.
[[gnu::always_inline]] inline void SumBody(const float* inputs, const uint32_t* columns, uint32_t count,
                                           const float* weights, size_t stride, uint32_t n, float* sums) {
    constexpr uint32_t Block = 16;
    uint32_t j = 0;
    for (; j + Block <= n; j += Block) {
        float acc[Block] = {};
        for (uint32_t a = 0; a < count; ++a) {
            const float input = inputs[a];
            const float* column = weights + columns[a] * stride + j;
            for (uint32_t q = 0; q < Block; ++q)
                acc[q] = input * column[q] + acc[q];
        }
        for (uint32_t q = 0; q < Block; ++q)
            sums[j + q] = acc[q];
    }
    for (; j < n; ++j) {
        float sum = 0.0f;
        for (uint32_t a = 0; a < count; ++a)
            sum = inputs[a] * weights[columns[a] * stride + j] + sum;
        sums[j] = sum;
    }
}

// Goes up from the last row: the column cleared first is most often the one the step before updated last,
// whose last rows are still in the first-level cache.
[[gnu::always_inline]] inline void ClearBody(const ColumnCopy& column) {
    const float* weights = column.weights;
#pragma GCC unroll 4
    for (uint32_t j = column.size; j-- > 0;) {
        Link* link = column.links + j * column.stride;
        link->Input = 0.0f;
        link->Product = 0.0f * weights[j];
    }
}

[[gnu::always_inline]] inline void WriteInputsBody(const ColumnCopy& column, float input) {
    Link* link = column.links;
    const float* weights = column.weights;
#pragma GCC unroll 4
    for (uint32_t j = 0; j < column.size; ++j, link += column.stride) {
        link->Input = input;
        link->Product = input * weights[j];
    }
}

// Row j's new weight in double into the copy, its weight before the change into scratch; nonzero when the
// double form could round apart from the extended one (the test of UpdateWeight, written with signed
// comparisons so that it vectorises).
[[gnu::always_inline]] inline int64_t UpdateRowInDouble(float* weights, float* scratch, const double* steps,
                                                        float output, uint32_t j) {
    const float before = weights[j];
    const double change = steps[j] * static_cast<double>(output);
    const double sum = change + static_cast<double>(before);
    scratch[j] = before;
    weights[j] = static_cast<float>(sum);
    return UpdateMayRoundApart(change, sum);
}

[[gnu::always_inline]] inline bool UpdateBody(const ColumnCopy& column, const double* steps, float output,
                                              bool writeInputs, float* scratch) {
    float* weights = column.weights;
    const uint32_t size = column.size;
    // The copy takes the double forms at once; scratch keeps the weights before the change.
    int64_t risky = 0;
    for (uint32_t j = 0; j < size; ++j)
        risky |= UpdateRowInDouble(weights, scratch, steps, output, j);
    Link* link = column.links;
    if (risky == 0) {
        // Every double form is exact, finite and at least 2^-126 in magnitude.
        if (writeInputs) {
#pragma GCC unroll 4
            for (uint32_t j = 0; j < size; ++j, link += column.stride) {
                link->Input = output;
                link->Product = output * scratch[j];
                link->Weight = weights[j];
            }
        } else {
#pragma GCC unroll 4
            for (uint32_t j = 0; j < size; ++j, link += column.stride) {
                link->Weight = weights[j];
            }
        }
        return false;
    }
    bool unsafe = false;
    for (uint32_t j = 0; j < size; ++j, link += column.stride) {
        if (writeInputs) {
            link->Input = output;
            link->Product = output * scratch[j];
        }
        weights[j] = UpdateWeight(steps[j], output, scratch[j], unsafe);
        link->Weight = weights[j];
    }
    return unsafe;
}

// Rows first to first + 7 of the column get Input = input, Weight = lane q of weights and Product = lane q
// of products, two stores per link straight from registers: the pair {Weight, Product} in 8 bytes, Input in
// 4 (AVX2 has no masked store of 12 bytes that is fast on every processor).
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
StoreEightAvx2(Link* at, size_t stride, __m256 weights, __m256 products, __m128 input) {
    // Rows 0, 1 | 4, 5 and rows 2, 3 | 6, 7 as pairs {Weight, Product}.
    const __m256 low = _mm256_unpacklo_ps(weights, products);
    const __m256 high = _mm256_unpackhi_ps(weights, products);
    const __m128 pairs[4] = {_mm256_castps256_ps128(low), _mm256_castps256_ps128(high),
                             _mm256_extractf128_ps(low, 1), _mm256_extractf128_ps(high, 1)};
    for (uint32_t h = 0; h < 4; ++h) {
        Link* first = at + 2 * h * stride;
        Link* second = first + stride;
        _mm_store_ss(&first->Input, input);
        _mm_storel_pi(reinterpret_cast<__m64*>(&first->Weight), pairs[h]);
        _mm_store_ss(&second->Input, input);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&second->Weight), pairs[h]);
    }
}

// Four lanes of new weights s = step × output + w (one fused multiply-add in double) that are sure to be
// the extended form's float, as the AVX-512 build tests them: s in [2^-126, 2^127), |s| >= 2^-18 |step ×
// output| and at least 512 units of its last place from a midpoint between two floats. NaN fails. All ones
// in the sure lanes.
[[gnu::always_inline]] __attribute__((target("avx2,fma"))) inline __m256d
SureLanesAvx2(__m256d s, __m256d steps, __m256d scale) {
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
    const __m256d size = _mm256_and_pd(s, magnitude);
    const __m256d bound =
        _mm256_max_pd(_mm256_mul_pd(_mm256_and_pd(steps, magnitude), scale), _mm256_set1_pd(0x1p-126));
    const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(size, bound, _CMP_GE_OQ),
                                          _mm256_cmp_pd(size, _mm256_set1_pd(0x1p127), _CMP_LT_OQ));
    const __m256i near =
        _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_sub_epi64(_mm256_castpd_si256(s),
                                                             _mm256_set1_epi64x((int64_t{1} << 28) - 512)),
                                            _mm256_set1_epi64x(0x1FFFF800)),
                           _mm256_setzero_si256());
    return _mm256_andnot_pd(_mm256_castsi256_pd(near), inRange);
}

// One row by UpdateWeight, with its Input and Product from the weight before the change.
inline void UpdateRowExactly(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                             uint32_t j, bool& unsafe) {
    Link& link = column.links[j * column.stride];
    const float before = column.weights[j];
    if (writeInputs) {
        link.Input = output;
        link.Product = output * before;
    }
    column.weights[j] = UpdateWeight(steps[j], output, before, unsafe);
    link.Weight = column.weights[j];
}

// The AVX2 update computes and stores eight rows at a time, each new weight by the fused form where its test
// holds; a group with a lane in doubt is done by UpdateWeight before anything of it is written.
template <bool WriteInputs>
[[gnu::always_inline]] __attribute__((target("avx2,fma"))) inline bool
FusedUpdateAvx2(const ColumnCopy& column, const double* steps, float output) {
    float* const weights = column.weights;
    const uint32_t size = column.size, grouped = size / 8 * 8;
    const size_t stride = column.stride;
    const __m256d outputWide = _mm256_set1_pd(static_cast<double>(output));
    const __m256d scale = _mm256_set1_pd(std::fabs(static_cast<double>(output)) * 0x1p-18);
    const __m256 outputs = _mm256_set1_ps(output);
    const __m128 output4 = _mm_set1_ps(output);
    const uint32_t prefetchLimit = detail::PrefetchLimit(column, grouped);
    bool unsafe = false;
    Link* at = column.links;
    for (uint32_t j = 0; j < grouped; j += 8, at += 8 * stride) {
        if (j + detail::PrefetchRows + 8 <= prefetchLimit) {
            const char* ahead = reinterpret_cast<const char*>(at + detail::PrefetchRows * stride);
            for (uint32_t q = 0; q < 8; ++q)
                _mm_prefetch(ahead + q * stride * sizeof(Link), _MM_HINT_ET0);
        }
        const __m256 before = _mm256_loadu_ps(weights + j);
        const __m256d stepsLow = _mm256_loadu_pd(steps + j), stepsHigh = _mm256_loadu_pd(steps + j + 4);
        const __m256d low =
            _mm256_fmadd_pd(stepsLow, outputWide, _mm256_cvtps_pd(_mm256_castps256_ps128(before)));
        const __m256d high =
            _mm256_fmadd_pd(stepsHigh, outputWide, _mm256_cvtps_pd(_mm256_extractf128_ps(before, 1)));
        const __m256d sure =
            _mm256_and_pd(SureLanesAvx2(low, stepsLow, scale), SureLanesAvx2(high, stepsHigh, scale));
        if (_mm256_movemask_pd(sure) != 0xF) [[unlikely]] {
            for (uint32_t q = j; q < j + 8; ++q)
                UpdateRowExactly(column, steps, output, WriteInputs, q, unsafe);
            continue;
        }
        const __m256 after = _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
        _mm256_storeu_ps(weights + j, after);
        if constexpr (WriteInputs) {
            StoreEightAvx2(at, stride, after, _mm256_mul_ps(outputs, before), output4);
        } else {
            alignas(32) float updated[8];
            _mm256_store_ps(updated, after);
            for (uint32_t q = 0; q < 8; ++q)
                at[q * stride].Weight = updated[q];
        }
    }
    for (uint32_t j = grouped; j < size; ++j)
        UpdateRowExactly(column, steps, output, WriteInputs, j, unsafe);
    return unsafe;
}

} // namespace

namespace detail {

void SumColumnsPortable(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                        size_t stride, uint32_t n, float* sums) {
    SumBody(inputs, columns, count, weights, stride, n, sums);
}

__attribute__((target("avx2"))) void SumColumnsAvx2(const float* inputs, const uint32_t* columns,
                                                    uint32_t count, const float* weights, size_t stride,
                                                    uint32_t n, float* sums) {
    SumBody(inputs, columns, count, weights, stride, n, sums);
}

void ClearColumnPortable(const ColumnCopy& column) {
    ClearBody(column);
}

// Eight rows at a time, from the last group up as ClearBody goes; each record is written whole, its weight
// from the copy (which holds the links' weights).
__attribute__((target("avx2"))) void ClearColumnAvx2(const ColumnCopy& column) {
    // Local copies: the stores could otherwise alias the description of the column.
    Link* const links = column.links;
    const float* const weights = column.weights;
    const size_t stride = column.stride;
    const uint32_t grouped = column.size / 8 * 8;
    for (uint32_t j = column.size; j-- > grouped;) {
        Link* link = links + j * stride;
        link->Input = 0.0f;
        link->Product = 0.0f * weights[j];
    }
    const __m256 zero = _mm256_setzero_ps();
    Link* at = links + grouped * stride;
    for (uint32_t j = grouped; j >= 8; j -= 8) {
        at -= 8 * stride;
        const __m256 group = _mm256_loadu_ps(weights + j - 8);
        StoreEightAvx2(at, stride, group, _mm256_mul_ps(zero, group), _mm_setzero_ps());
    }
}

void WriteColumnInputsPortable(const ColumnCopy& column, float input) {
    WriteInputsBody(column, input);
}

__attribute__((target("avx2"))) void WriteColumnInputsAvx2(const ColumnCopy& column, float input) {
    Link* const links = column.links;
    const float* const weights = column.weights;
    const size_t stride = column.stride;
    const uint32_t grouped = column.size / 8 * 8;
    const __m256 inputs = _mm256_set1_ps(input);
    Link* at = links;
    for (uint32_t j = 0; j < grouped; j += 8, at += 8 * stride) {
        const __m256 group = _mm256_loadu_ps(weights + j);
        StoreEightAvx2(at, stride, group, _mm256_mul_ps(inputs, group), _mm256_castps256_ps128(inputs));
    }
    for (uint32_t j = grouped; j < column.size; ++j) {
        Link* link = links + j * stride;
        link->Input = input;
        link->Product = input * weights[j];
    }
}

bool UpdateColumnPortable(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                          float* scratch) {
    return UpdateBody(column, steps, output, writeInputs, scratch);
}

__attribute__((target("avx2,fma"))) bool UpdateColumnAvx2(const ColumnCopy& column, const double* steps,
                                                          float output, bool writeInputs, float*) {
    return writeInputs ? FusedUpdateAvx2<true>(column, steps, output)
                       : FusedUpdateAvx2<false>(column, steps, output);
}

} // namespace detail

void SumColumns(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                uint32_t n, float* sums) {
    SumColumnRows(inputs, columns, count, weights, n, 0, n, sums);
}

void SumColumnRows(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                   uint32_t n, uint32_t first, uint32_t last, float* sums) {
    const float* from = weights + first;
    float* to = sums + first;
    if (detail::UsesAvx512())
        detail::SumColumnsAvx512(inputs, columns, count, from, n, last - first, to);
    else if (detail::UsesAvx2())
        detail::SumColumnsAvx2(inputs, columns, count, from, n, last - first, to);
    else
        detail::SumColumnsPortable(inputs, columns, count, from, n, last - first, to);
}

void ClearColumn(const ColumnCopy& column) {
    if (detail::UsesAvx512())
        detail::ClearColumnAvx512(column);
    else if (detail::UsesAvx2())
        detail::ClearColumnAvx2(column);
    else
        detail::ClearColumnPortable(column);
}

void WriteColumnInputs(const ColumnCopy& column, float input) {
    if (detail::UsesAvx512())
        detail::WriteColumnInputsAvx512(column, input);
    else if (detail::UsesAvx2())
        detail::WriteColumnInputsAvx2(column, input);
    else
        detail::WriteColumnInputsPortable(column, input);
}

bool UpdateColumn(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                  float* scratch) {
    if (detail::UsesAvx512())
        return detail::UpdateColumnAvx512(column, steps, output, writeInputs, scratch);
    return detail::UsesAvx2() ? detail::UpdateColumnAvx2(column, steps, output, writeInputs, scratch)
                              : detail::UpdateColumnPortable(column, steps, output, writeInputs, scratch);
}

} // namespace neural
