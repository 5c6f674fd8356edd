// The AVX-512 builds of the column passes: sixteen rows at a time, each link's three fields written by one
// masked store of 12 bytes, which asks for no more cache lines than the link's own. Only the weight update of
// a far column asks for lines ahead (see FarColumnBytes): elsewhere the lines are near, and requests of their
// own made the passes slower.
#include "neural/RecordLanes512.h"

#include "neural/ColumnCopy.h"
#include "neural/ExactRounding.h"

#include <cmath>
#include <cstring>

namespace neural {

namespace {

static_assert(sizeof(Link) == 3 * sizeof(float));

// Four records {input, weight, product} of rows 4Q to 4Q + 3 of a group of sixteen, one per 128-bit lane
// (its last float not stored); inputs holds the Input to write in lanes 0, 4, 8 and 12.
template <int Q> NEURAL_AVX512 inline __m512i RecordIndices() {
    return _mm512_setr_epi32(0, 4 * Q, 16 + 4 * Q, 0, 0, 4 * Q + 1, 16 + 4 * Q + 1, 0, 0, 4 * Q + 2,
                             16 + 4 * Q + 2, 0, 0, 4 * Q + 3, 16 + 4 * Q + 3, 0);
}

template <int Q>
[[gnu::always_inline]] NEURAL_AVX512 inline __m512 FourRecords(__m512 weights, __m512 products,
                                                               __m512 inputs) {
    return _mm512_mask_blend_ps(0x1111, _mm512_permutex2var_ps(weights, RecordIndices<Q>(), products),
                                inputs);
}

[[gnu::always_inline]] NEURAL_AVX512 inline void StoreFour(Link* at, size_t stride, __m512 records) {
    _mm_mask_storeu_ps(reinterpret_cast<float*>(at), 7, _mm512_castps512_ps128(records));
    _mm_mask_storeu_ps(reinterpret_cast<float*>(at + stride), 7, _mm512_extractf32x4_ps(records, 1));
    _mm_mask_storeu_ps(reinterpret_cast<float*>(at + 2 * stride), 7, _mm512_extractf32x4_ps(records, 2));
    _mm_mask_storeu_ps(reinterpret_cast<float*>(at + 3 * stride), 7, _mm512_extractf32x4_ps(records, 3));
}

// Rows first to first + 15 of the column get Input = input, Weight = weights[j], Product = products[j].
[[gnu::always_inline]] NEURAL_AVX512 inline void
StoreSixteen(const ColumnCopy& column, uint32_t first, __m512 weights, __m512 products, __m512 inputs) {
    Link* at = column.links + first * column.stride;
    const size_t stride = column.stride;
    StoreFour(at, stride, FourRecords<0>(weights, products, inputs));
    StoreFour(at + 4 * stride, stride, FourRecords<1>(weights, products, inputs));
    StoreFour(at + 8 * stride, stride, FourRecords<2>(weights, products, inputs));
    StoreFour(at + 12 * stride, stride, FourRecords<3>(weights, products, inputs));
}

// One row's Input and Product from the weight before it changes.
inline void WriteRow(Link& link, float input, float weight) {
    link.Input = input;
    link.Product = input * weight;
}

// The lanes of eight new weights s = step × output + w (one fused multiply-add) that are sure to be the
// extended form's float: s in [2^-126, 2^127), |s| >= 2^-18 |step × output| (the change) and at least 512
// units of its last place from a midpoint between two floats. Within those bounds the fused double lies
// below 130 units from the extended sum, which rounds step × output to 64 bits first. NaN fails.
[[gnu::always_inline]] NEURAL_AVX512 inline __mmask8 SureLanes(__m512d s, __m512d steps, __m512d scale) {
    const __m512i magnitude = _mm512_set1_epi64(INT64_MAX);
    const __m512d size = _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(s), magnitude));
    const __m512d bound =
        _mm512_mul_pd(_mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(steps), magnitude)), scale);
    __mmask8 sure = _mm512_cmp_pd_mask(size, _mm512_max_pd(bound, _mm512_set1_pd(0x1p-126)), _CMP_GE_OQ);
    sure = _mm512_mask_cmp_pd_mask(sure, size, _mm512_set1_pd(0x1p127), _CMP_LT_OQ);
    return _mm512_mask_test_epi64_mask(
        sure, _mm512_sub_epi64(_mm512_castpd_si512(s), _mm512_set1_epi64((int64_t{1} << 28) - 512)),
        _mm512_set1_epi64(0x1FFFF800));
}

} // namespace

namespace detail {

NEURAL_AVX512 void SumColumnsAvx512(const float* inputs, const uint32_t* columns, uint32_t count,
                                    const float* weights, size_t stride, uint32_t n, float* sums) {
    for (uint32_t j = 0; j < n; j += 16) {
        const __mmask16 rows = n - j >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (n - j)) - 1);
        __m512 acc = _mm512_setzero_ps();
        for (uint32_t a = 0; a < count; ++a)
            acc = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(inputs[a]),
                                              _mm512_maskz_loadu_ps(rows, weights + columns[a] * stride + j)),
                                acc);
        _mm512_mask_storeu_ps(sums + j, rows, acc);
    }
}

// Goes up from the last row: the column cleared first is most often the one the step before updated last,
// whose last rows are still in the first-level cache.
NEURAL_AVX512 void ClearColumnAvx512(const ColumnCopy& column) {
    const uint32_t grouped = column.size / 16 * 16;
    for (uint32_t j = column.size; j-- > grouped;)
        WriteRow(column.links[j * column.stride], 0.0f, column.weights[j]);
    const __m512 zero = _mm512_setzero_ps();
    for (uint32_t j = grouped; j >= 16; j -= 16) {
        const __m512 weights = _mm512_loadu_ps(column.weights + j - 16);
        StoreSixteen(column, j - 16, weights, _mm512_mul_ps(zero, weights), zero);
    }
}

NEURAL_AVX512 void WriteColumnInputsAvx512(const ColumnCopy& column, float input) {
    const uint32_t grouped = column.size / 16 * 16;
    const __m512 inputs = _mm512_set1_ps(input);
    for (uint32_t j = 0; j < grouped; j += 16) {
        const __m512 weights = _mm512_loadu_ps(column.weights + j);
        StoreSixteen(column, j, weights, _mm512_mul_ps(inputs, weights), inputs);
    }
    for (uint32_t j = grouped; j < column.size; ++j)
        WriteRow(column.links[j * column.stride], input, column.weights[j]);
}

// The new weights by the fused form wherever its test holds, the rest (a group at a time) by UpdateWeight;
// Input and Product are written whatever writeInputs says, with the values the pass gave them.
NEURAL_AVX512 bool UpdateColumnAvx512(const ColumnCopy& column, const double* steps, float output, bool,
                                      float*) {
    float* const weights = column.weights;
    const uint32_t grouped = column.size / 16 * 16;
    const size_t stride = column.stride;
    const __m512 outputs = _mm512_set1_ps(output);
    const __m512d outputsWide = _mm512_set1_pd(static_cast<double>(output));
    const __m512d scale = _mm512_set1_pd(std::fabs(static_cast<double>(output)) * 0x1p-18);
    const uint32_t prefetchLimit = PrefetchLimit(column, grouped);
    bool unsafe = false;
    for (uint32_t j = 0; j < grouped; j += 16) {
        if (j + PrefetchRows + 16 <= prefetchLimit) {
            const char* ahead = reinterpret_cast<const char*>(column.links + (j + PrefetchRows) * stride);
            for (uint32_t q = 0; q < 16; ++q)
                _mm_prefetch(ahead + q * stride * sizeof(Link), _MM_HINT_ET0);
        }
        const __m512 before = _mm512_loadu_ps(weights + j);
        const __m512d stepsLow = _mm512_loadu_pd(steps + j), stepsHigh = _mm512_loadu_pd(steps + j + 8);
        const __m512d low =
            _mm512_fmadd_pd(stepsLow, outputsWide, _mm512_cvtps_pd(_mm512_castps512_ps256(before)));
        const __m512d high =
            _mm512_fmadd_pd(stepsHigh, outputsWide, _mm512_cvtps_pd(_mm512_extractf32x8_ps(before, 1)));
        const __mmask16 sure =
            _mm512_kunpackb(SureLanes(high, stepsHigh, scale), SureLanes(low, stepsLow, scale));
        if (sure != 0xFFFF) [[unlikely]] {
            for (uint32_t q = j; q < j + 16; ++q) {
                Link& link = column.links[q * stride];
                WriteRow(link, output, weights[q]);
                weights[q] = UpdateWeight(steps[q], output, weights[q], unsafe);
                link.Weight = weights[q];
            }
            continue;
        }
        const __m512 after =
            _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
        _mm512_storeu_ps(weights + j, after);
        StoreSixteen(column, j, after, _mm512_mul_ps(outputs, before), outputs);
    }
    for (uint32_t q = grouped; q < column.size; ++q) {
        Link& link = column.links[q * stride];
        WriteRow(link, output, weights[q]);
        weights[q] = UpdateWeight(steps[q], output, weights[q], unsafe);
        link.Weight = weights[q];
    }
    return unsafe;
}

} // namespace detail

} // namespace neural
