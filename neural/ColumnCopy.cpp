#include "neural/ColumnCopy.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"
#include "neural/UpdateTestAvx2.h"

#include <bit>
#include <cstdint>

namespace neural {

namespace {

// The column loops ask for no lines ahead: the processor's own prefetch follows a column's steady stride,
// and requests of their own made the passes slower.

// Sixteen destinations at a time, their sums held while every listed column adds to them.
[[gnu::always_inline]] inline void SumBody(const float* inputs, const uint32_t* columns, uint32_t count,
                                           const float* weights, uint32_t n, float* sums) {
    constexpr uint32_t Block = 16;
    uint32_t j = 0;
    for (; j + Block <= n; j += Block) {
        float acc[Block] = {};
        for (uint32_t a = 0; a < count; ++a) {
            const float input = inputs[a];
            const float* column = weights + size_t{columns[a]} * n + j;
            for (uint32_t q = 0; q < Block; ++q)
                acc[q] = input * column[q] + acc[q];
        }
        for (uint32_t q = 0; q < Block; ++q)
            sums[j + q] = acc[q];
    }
    for (; j < n; ++j) {
        float sum = 0.0f;
        for (uint32_t a = 0; a < count; ++a)
            sum = inputs[a] * weights[size_t{columns[a]} * n + j] + sum;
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

// The AVX2 update computes and stores eight rows at a time.
template <bool WriteInputs>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool
FusedUpdateAvx2(const ColumnCopy& column, const double* steps, float output, float* scratch) {
    float* const weights = column.weights;
    Link* const links = column.links;
    const uint32_t size = column.size;
    const size_t stride = column.stride;
    const __m256d outputWide = _mm256_set1_pd(static_cast<double>(output));
    const __m256 outputs = _mm256_set1_ps(output);
    __m256d fine = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    alignas(32) float products[8];
    alignas(32) float updated[8];
    uint32_t j = 0;
    for (; j + 8 <= size; j += 8) {
        const __m256 before = _mm256_loadu_ps(weights + j);
        _mm256_storeu_ps(scratch + j, before);
        const __m256d changeLow = _mm256_mul_pd(_mm256_loadu_pd(steps + j), outputWide);
        const __m256d changeHigh = _mm256_mul_pd(_mm256_loadu_pd(steps + j + 4), outputWide);
        const __m256d sumLow = _mm256_add_pd(changeLow, _mm256_cvtps_pd(_mm256_castps256_ps128(before)));
        const __m256d sumHigh = _mm256_add_pd(changeHigh, _mm256_cvtps_pd(_mm256_extractf128_ps(before, 1)));
        fine = _mm256_and_pd(
            fine, _mm256_and_pd(UpdateIsFine(changeLow, sumLow), UpdateIsFine(changeHigh, sumHigh)));
        const __m256 after = _mm256_set_m128(_mm256_cvtpd_ps(sumHigh), _mm256_cvtpd_ps(sumLow));
        _mm256_storeu_ps(weights + j, after);
        _mm256_store_ps(updated, after);
        if constexpr (WriteInputs)
            _mm256_store_ps(products, _mm256_mul_ps(outputs, before));
        for (uint32_t q = 0; q < 8; ++q) {
            Link* link = links + (j + q) * stride;
            if constexpr (WriteInputs) {
                link->Input = output;
                link->Product = products[q];
            }
            link->Weight = updated[q];
        }
    }
    int64_t risky = 0;
    for (; j < size; ++j) {
        risky |= UpdateRowInDouble(weights, scratch, steps, output, j);
        Link* link = links + j * stride;
        if constexpr (WriteInputs) {
            link->Input = output;
            link->Product = output * scratch[j];
        }
        link->Weight = weights[j];
    }
    // Every double form exact, finite and at least 2^-126 in magnitude: the new weights are safe to skip.
    if (risky == 0 && _mm256_movemask_pd(fine) == 0xF)
        return false;
    // Some double forms could round apart: every weight again from its value before the change, exactly.
    bool unsafe = false;
    for (j = 0; j < size; ++j) {
        weights[j] = UpdateWeight(steps[j], output, scratch[j], unsafe);
        links[j * stride].Weight = weights[j];
    }
    return unsafe;
}

} // namespace

namespace detail {

void SumColumnsPortable(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                        uint32_t n, float* sums) {
    SumBody(inputs, columns, count, weights, n, sums);
}

__attribute__((target("avx2"))) void SumColumnsAvx2(const float* inputs, const uint32_t* columns,
                                                    uint32_t count, const float* weights, uint32_t n,
                                                    float* sums) {
    SumBody(inputs, columns, count, weights, n, sums);
}

void ClearColumnPortable(const ColumnCopy& column) {
    ClearBody(column);
}

__attribute__((target("avx2"))) void ClearColumnAvx2(const ColumnCopy& column) {
    ClearBody(column);
}

void WriteColumnInputsPortable(const ColumnCopy& column, float input) {
    WriteInputsBody(column, input);
}

__attribute__((target("avx2"))) void WriteColumnInputsAvx2(const ColumnCopy& column, float input) {
    WriteInputsBody(column, input);
}

bool UpdateColumnPortable(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                          float* scratch) {
    return UpdateBody(column, steps, output, writeInputs, scratch);
}

__attribute__((target("avx2"))) bool UpdateColumnAvx2(const ColumnCopy& column, const double* steps,
                                                      float output, bool writeInputs, float* scratch) {
    return writeInputs ? FusedUpdateAvx2<true>(column, steps, output, scratch)
                       : FusedUpdateAvx2<false>(column, steps, output, scratch);
}

} // namespace detail

void SumColumns(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                uint32_t n, float* sums) {
    if (detail::UsesAvx512())
        detail::SumColumnsAvx512(inputs, columns, count, weights, n, sums);
    else if (detail::UsesAvx2())
        detail::SumColumnsAvx2(inputs, columns, count, weights, n, sums);
    else
        detail::SumColumnsPortable(inputs, columns, count, weights, n, sums);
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
