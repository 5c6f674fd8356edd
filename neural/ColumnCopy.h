#pragma once
#include "neural/NeuralNet.h"

#include <cstddef>
#include <cstdint>

// Passes over one column of a gap (one source, every destination) whose weights are also held in a
// contiguous source-major copy: sums and weight changes are computed on the copy, vectorised, and only the
// stores reach the links, which lie one row apart. Built for plain x86-64, AVX2 and AVX-512, chosen at run
// time.
namespace neural {

// One column: its first link, the distance between its links, the copy of their weights, its length.
struct ColumnCopy {
    Link* links;
    size_t stride;
    float* weights;
    uint32_t size;
};

// sums[j] = input × weights[j] + sums[j] for j < n, each operation rounded to float.
void SumColumn(float input, const float* weights, float* sums, uint32_t n);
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
void SumColumnAvx512(float input, const float* weights, float* sums, uint32_t n);
void ClearColumnAvx512(const ColumnCopy& column);
void WriteColumnInputsAvx512(const ColumnCopy& column, float input);
bool UpdateColumnAvx512(const ColumnCopy& column, const double* steps, float output, bool writeInputs,
                        float* scratch);
void SumColumnPortable(float input, const float* weights, float* sums, uint32_t n);
void SumColumnAvx2(float input, const float* weights, float* sums, uint32_t n);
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
