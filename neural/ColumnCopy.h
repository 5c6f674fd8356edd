#pragma once
#include "neural/NeuralNet.h"

#include <cstddef>
#include <cstdint>

// Passes over one column of a gap (one source, every destination) whose weights are also held in a
// contiguous source-major copy: sums and weight changes are computed on the copy, vectorised, and only the
// stores reach the links, which lie one row apart. Built for plain x86-64, AVX2 and AVX-512, chosen at run
// time.
namespace neural {

// One column: its first link, the distance between its links, the copy of their weights, its length; or a
// run of its rows, which also tells the whole column's length (0: this is the whole column), since that says
// how far its records lie.
struct ColumnCopy {
    Link* links;
    size_t stride;
    float* weights;
    uint32_t size;
    uint32_t wholeSize = 0;
};

// Rows first to last - 1 of a whole column.
inline ColumnCopy ColumnRows(const ColumnCopy& column, uint32_t first, uint32_t last) {
    return {column.links + size_t{first} * column.stride, column.stride, column.weights + first, last - first,
            column.size};
}

// The sums of n destinations over the listed columns of the copy, in list order: for each j < n, from
// s = 0, s = inputs[a] × weights[columns[a] × n + j] + s for a = 0, 1, ..., each operation rounded to
// float; sums[j] = s.
void SumColumns(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                uint32_t n, float* sums);
// The same for rows first to last - 1 of a copy whose columns are n long: sums[j] for j in [first, last).
void SumColumnRows(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                   uint32_t n, uint32_t first, uint32_t last, float* sums);
// The links of a source whose output is 0: Input 0 and Product 0 × Weight.
void ClearColumn(const ColumnCopy& column);
// The links of a source whose output is input: Input = input and Product = input × Weight.
void WriteColumnInputs(const ColumnCopy& column, float input);
// Every weight of the column, in the links and in the copy, gets UpdateWeight(steps[j], output, weight),
// exactly; with writeInputs also Input = output and Product = output × the weight before the change.
// Returns true when a new weight is infinite, NaN or -0. scratch holds size floats.
bool UpdateColumn(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                  float* scratch);

namespace detail {
// A column whose records span at least this many bytes lies beyond the second-level cache: its records are a
// row apart, too far for the processor's own prefetch, so the weight updates ask for each record's line this
// many rows ahead of the group they write. Nearer columns ask for nothing.
constexpr size_t FarColumnBytes = size_t{4} << 20;
constexpr uint32_t PrefetchRows = 64;
// How far ahead of the rows being written a column's update may ask for lines: up to its last grouped row
// for a far column, nowhere for a near one.
inline uint32_t PrefetchLimit(const ColumnCopy& column, uint32_t grouped) {
    const size_t rows = column.wholeSize != 0 ? column.wholeSize : column.size;
    return rows * column.stride * sizeof(Link) >= FarColumnBytes ? grouped : 0;
}

void SumColumnsAvx512(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                      size_t stride, uint32_t n, float* sums);
void ClearColumnAvx512(const ColumnCopy& column);
void WriteColumnInputsAvx512(const ColumnCopy& column, float input);
bool UpdateColumnAvx512(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                        float* scratch);
void SumColumnsPortable(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                        size_t stride, uint32_t n, float* sums);
void SumColumnsAvx2(const float* inputs, const uint32_t* columns, uint32_t count, const float* weights,
                    size_t stride, uint32_t n, float* sums);
void ClearColumnPortable(const ColumnCopy& column);
void ClearColumnAvx2(const ColumnCopy& column);
void WriteColumnInputsPortable(const ColumnCopy& column, float input);
void WriteColumnInputsAvx2(const ColumnCopy& column, float input);
bool UpdateColumnPortable(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                          float* scratch);
bool UpdateColumnAvx2(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                      float* scratch);
} // namespace detail

} // namespace neural
