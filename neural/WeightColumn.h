#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// The weight update of a run of links (a column: one source, every destination; or a row) at once, in a form
// the compiler vectorises; built for plain x86-64, AVX2 and AVX-512 and chosen at run time.
namespace neural {

// Where a run of weight updates takes its links, steps (LearningRate × Delta, exact in double) and source
// outputs: element j of each is at base + j × stride (a stride of 0 repeats one value).
struct UpdateRun {
    Link* links;
    size_t linkStride;
    const double* steps;
    size_t stepStride;
    const float* outputs;
    size_t outputStride;
    uint32_t size;
    // Also store the pass's Input (the output) and Product (output × the weight before the change), which
    // a learning step's forward pass leaves to this update, saving a second visit of each link.
    bool writeInputs = false;
};

// Every link of the run gets Weight = UpdateWeight(step, output, Weight), exactly. Returns true when a new
// weight is infinite, NaN or -0. scratch holds size floats.
bool UpdateLinks(const UpdateRun& run, float* scratch);

namespace detail {
bool UpdateLinksPortable(const UpdateRun& run, float* scratch);
bool UpdateLinksAvx2(const UpdateRun& run, float* scratch);
bool UpdateLinksAvx512(const UpdateRun& run, float* scratch);
} // namespace detail

} // namespace neural
