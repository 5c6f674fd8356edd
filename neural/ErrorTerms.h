#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// One step of the error terms' accumulation for a whole layer at once, in a form the compiler vectorises;
// built for plain x86-64, AVX2 and AVX-512 and chosen at run time.
namespace neural {

// acc[j] = MultiplyAdd(delta, links[j].Weight, acc[j]) for j < n: delta × weight + acc rounded once to
// float, carried in extended precision, exactly.
void AccumulateErrorTerms(float delta, const Link* links, float* acc, uint32_t n);

// acc[j] = MultiplyAdd(delta, links[j].Weight, 0) for j < n: the first step of the accumulation, in float
// (one rounding of an exact product), exactly.
void StartErrorTerms(float delta, const Link* links, float* acc, uint32_t n);

namespace detail {
void AccumulateErrorTermsPortable(float delta, const Link* links, float* acc, uint32_t n);
void AccumulateErrorTermsAvx2(float delta, const Link* links, float* acc, uint32_t n);
void AccumulateErrorTermsAvx512(float delta, const Link* links, float* acc, uint32_t n);
// Return whether a factor or a product is not finite, leaving acc to the general path.
bool StartErrorTermsPortable(float delta, const Link* links, float* acc, uint32_t n);
bool StartErrorTermsAvx2(float delta, const Link* links, float* acc, uint32_t n);
bool StartErrorTermsAvx512(float delta, const Link* links, float* acc, uint32_t n);
} // namespace detail

} // namespace neural
