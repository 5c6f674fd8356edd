#include "neural/ColumnCopy.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <bit>
#include <cstdint>

namespace neural {

namespace {

// Rows ahead (or behind, going up) at which the column loops ask for their links' cache lines, for writing:
// one line per link, a row apart, so that many of them are fetched at once rather than one store miss after
// the other. A prefetch has no effect on any value and never faults, beyond the array too; its address is
// computed as a number, not as a pointer into the array.
constexpr size_t PrefetchRows = 8;

[[gnu::always_inline]] inline void PrefetchForWrite(const Link* link, size_t stride, bool up = false) {
    const uintptr_t distance = PrefetchRows * stride * sizeof(Link);
    const uintptr_t at = reinterpret_cast<uintptr_t>(link);
    __builtin_prefetch(reinterpret_cast<const void*>(up ? at - distance : at + distance), 1);
}

[[gnu::always_inline]] inline void SumBody(float input, const float* weights, float* sums, uint32_t n) {
    for (uint32_t j = 0; j < n; ++j)
        sums[j] = input * weights[j] + sums[j];
}

// Goes up from the last row: the column cleared first is most often the one the step before updated last,
// whose last rows are still in the first-level cache.
[[gnu::always_inline]] inline void ClearBody(const ColumnCopy& column) {
    const float* weights = column.weights;
#pragma GCC unroll 4
    for (uint32_t j = column.size; j-- > 0;) {
        Link* link = column.links + j * column.stride;
        PrefetchForWrite(link, column.stride, true);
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

[[gnu::always_inline]] inline bool UpdateBody(const ColumnCopy& column, const double* steps, float output,
                                              bool writeInputs, float* scratch) {
    float* weights = column.weights;
    const uint32_t size = column.size;
    // The double forms and whether any of them needs the extended form: the test of UpdateWeight, written
    // with signed comparisons so that it vectorises.
    // The copy takes the double forms at once; scratch keeps the weights before the change.
    int64_t risky = 0;
    for (uint32_t j = 0; j < size; ++j) {
        const float before = weights[j];
        const double product = steps[j] * static_cast<double>(output);
        const double sum = product + static_cast<double>(before);
        risky |= UpdateMayRoundApart(product, sum);
        scratch[j] = before;
        weights[j] = static_cast<float>(sum);
    }
    Link* link = column.links;
    if (risky == 0) {
        // Every double form is exact, finite and at least 2^-126 in magnitude.
        if (writeInputs) {
#pragma GCC unroll 4
            for (uint32_t j = 0; j < size; ++j, link += column.stride) {
                PrefetchForWrite(link, column.stride);
                link->Input = output;
                link->Product = output * scratch[j];
                link->Weight = weights[j];
            }
        } else {
#pragma GCC unroll 4
            for (uint32_t j = 0; j < size; ++j, link += column.stride) {
                PrefetchForWrite(link, column.stride);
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

} // namespace

namespace detail {

void SumColumnPortable(float input, const float* weights, float* sums, uint32_t n) {
    SumBody(input, weights, sums, n);
}

__attribute__((target("avx2"))) void SumColumnAvx2(float input, const float* weights, float* sums,
                                                   uint32_t n) {
    SumBody(input, weights, sums, n);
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
    return UpdateBody(column, steps, output, writeInputs, scratch);
}

} // namespace detail

void SumColumn(float input, const float* weights, float* sums, uint32_t n) {
    if (detail::UsesAvx2())
        detail::SumColumnAvx2(input, weights, sums, n);
    else
        detail::SumColumnPortable(input, weights, sums, n);
}

void ClearColumn(const ColumnCopy& column) {
    if (detail::UsesAvx2())
        detail::ClearColumnAvx2(column);
    else
        detail::ClearColumnPortable(column);
}

void WriteColumnInputs(const ColumnCopy& column, float input) {
    if (detail::UsesAvx2())
        detail::WriteColumnInputsAvx2(column, input);
    else
        detail::WriteColumnInputsPortable(column, input);
}

bool UpdateColumn(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                  float* scratch) {
    return detail::UsesAvx2() ? detail::UpdateColumnAvx2(column, steps, output, writeInputs, scratch)
                              : detail::UpdateColumnPortable(column, steps, output, writeInputs, scratch);
}

} // namespace neural
