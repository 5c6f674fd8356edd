#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// One step of the error terms' accumulation for a whole layer at once, in a form the compiler vectorises;
// built for plain x86-64 and for AVX2 and chosen at run time.
namespace neural {

// acc[j] = MultiplyAdd(delta, links[j].Weight, acc[j]) for j < n: delta × weight + acc rounded once to
// float, carried in extended precision, exactly.
void AccumulateErrorTerms(float delta, const Link* links, float* acc, uint32_t n);

namespace detail {
void AccumulateErrorTermsPortable(float delta, const Link* links, float* acc, uint32_t n);
void AccumulateErrorTermsAvx2(float delta, const Link* links, float* acc, uint32_t n);
} // namespace detail

} // namespace neural
