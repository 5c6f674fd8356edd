#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// Whole-layer stores into the neuron records (Sum, Output, Delta side by side), eight or sixteen records at a
// time with wide stores in the AVX2 and AVX-512 builds. Built for plain x86-64, AVX2 and AVX-512, chosen at
// run time.
namespace neural {

// layer[j].Sum = sums[j] and layer[j].Output = outputs[j] for j < n; Delta keeps its bits.
void StoreSumsAndOutputs(Neuron* layer, const float* sums, const float* outputs, uint32_t n);
// From start on, each whole group of eight inputs (sixteen too in the AVX-512 build) that are all ±0 gets
// Sum = input and Output = +0 (what the activation gives them for any finite gain); stops before the first
// group that holds anything else, or where fewer than eight inputs remain, and returns that index.
uint32_t StoreZeroInputs(Neuron* layer, const float* inputs, uint32_t start, uint32_t n);

// Every neuron k < n gets Sum = inputs[k] and Output = +0 (what the activation gives ±0 for any finite gain);
// the inputs other than ±0 (NaN too) are listed in ascending order, their positions in index and their
// values in values. Returns how many there are.
uint32_t StoreInputsListingNonZero(Neuron* layer, const float* inputs, uint32_t n, uint32_t* index,
                                   float* values);

namespace detail {
void StoreSumsAndOutputsPortable(Neuron* layer, const float* sums, const float* outputs, uint32_t n);
void StoreSumsAndOutputsAvx2(Neuron* layer, const float* sums, const float* outputs, uint32_t n);
void StoreSumsAndOutputsAvx512(Neuron* layer, const float* sums, const float* outputs, uint32_t n);
uint32_t StoreZeroInputsPortable(Neuron* layer, const float* inputs, uint32_t start, uint32_t n);
uint32_t StoreZeroInputsAvx2(Neuron* layer, const float* inputs, uint32_t start, uint32_t n);
uint32_t StoreZeroInputsAvx512(Neuron* layer, const float* inputs, uint32_t start, uint32_t n);
uint32_t StoreInputsListingNonZeroPortable(Neuron* layer, const float* inputs, uint32_t n, uint32_t* index,
                                           float* values);
uint32_t StoreInputsListingNonZeroAvx2(Neuron* layer, const float* inputs, uint32_t n, uint32_t* index,
                                       float* values);
uint32_t StoreInputsListingNonZeroAvx512(Neuron* layer, const float* inputs, uint32_t n, uint32_t* index,
                                         float* values);
} // namespace detail

} // namespace neural
