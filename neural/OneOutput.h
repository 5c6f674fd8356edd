#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// The learning step's last gap when it leads to a single output neuron: the hidden layer's error terms and
// the gap's weight update share one pass over its links; built for plain x86-64 and for AVX2 and chosen at
// run time.
namespace neural {

// What the pass reads and writes: the n links into the output neuron, the hidden neurons they start from,
// each hidden neuron's derivative, the output's error term and LearningRate × that term (exact in double).
struct OneOutputGap {
    Link* links;
    Neuron* hidden;
    const float* derivatives;
    float delta;
    double step;
    uint32_t n;
    // The step of each hidden neuron for the gap before, LearningRate × its new error term (exact in double),
    // computed on the way since the pass has the term at hand.
    float rate;
    double* hiddenSteps;
};

// hidden[j].Delta = derivatives[j] × MultiplyAdd(delta, W_j, 0) from the weights before the change, then
// W_j = UpdateWeight(step, hidden[j].Output, W_j), exactly; hiddenSteps[j] = rate × hidden[j].Delta. scratch
// holds n floats. Returns whether every new error term is finite.
bool LearnOneOutputGap(const OneOutputGap& gap, float* scratch);

namespace detail {
// The single pass in double; returns bit 0 when an error term needs the general path (a factor or product
// not finite; the AVX2 build also whenever an error term is not finite), bit 1 when a weight needs extended
// precision, bit 2 when an error term is not finite. scratch receives the weights before the change.
uint32_t OneOutputPassPortable(const OneOutputGap& gap, float* scratch);
uint32_t OneOutputPassAvx2(const OneOutputGap& gap, float* scratch);
uint32_t OneOutputPassAvx512(const OneOutputGap& gap, float* scratch);
} // namespace detail

} // namespace neural
