#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// The forward pass into a single output neuron: its sum is one chain of dependent float additions, so the
// pass also computes, in the time those additions wait for each other, the derivatives of the layer before
// (gain 1, from the exponentials its activation kept). Built for plain x86-64 and for AVX2, chosen at run
// time.
namespace neural {

// What the pass reads and writes: the n links into the output and the outputs of the layer before, one after
// the other; with exps, that layer's exp(Sum) values, and where the derivatives go.
struct OutputSumPass {
    Link* links;
    const float* outputs;
    uint32_t n;
    const double* exps;
    float* derivatives;
};

// Sets Input = output and Product = output × Weight of every link and returns their sum in ascending order,
// each addition rounded to float. With exps, also derivatives[j] = FastDerivativeGainOne(x, exps[j]) except
// for elements where DerivativeNeedsExact holds (meaningless values), and sets doubtful when any does.
float SumToOneOutput(const OutputSumPass& pass, bool& doubtful);

namespace detail {
float SumToOneOutputPortable(const OutputSumPass& pass, bool& doubtful);
float SumToOneOutputAvx2(const OutputSumPass& pass, bool& doubtful);
} // namespace detail

} // namespace neural
