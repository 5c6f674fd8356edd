#include "neural/WeightColumn.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <bit>

namespace neural {

namespace {

// The double forms of the whole column and whether any of them needs the extended form; the same test as
// UpdateWeight, written with signed comparisons so that it vectorises.
// Shape fixes the strides at compile time where it can, which lets the loops vectorise well: Column (steps
// one after the other, one output), Row (links and outputs one after the other, one step) or Any.
enum class Shape { Column, Row, Any };

template <Shape shape> [[gnu::always_inline]] inline size_t LinkStride(const UpdateRun& run) {
    return shape == Shape::Row ? 1 : run.linkStride;
}
template <Shape shape> [[gnu::always_inline]] inline size_t StepStride(const UpdateRun& run) {
    return shape == Shape::Column ? 1 : shape == Shape::Row ? 0 : run.stepStride;
}
template <Shape shape> [[gnu::always_inline]] inline size_t OutputStride(const UpdateRun& run) {
    return shape == Shape::Column ? 0 : shape == Shape::Row ? 1 : run.outputStride;
}

template <Shape shape> [[gnu::always_inline]] inline bool RunInDouble(const UpdateRun& run, float* scratch) {
    int64_t risky = 0;
    const size_t linkStride = LinkStride<shape>(run), stepStride = StepStride<shape>(run),
                 outputStride = OutputStride<shape>(run);
    for (uint32_t j = 0; j < run.size; ++j) {
        const double product = run.steps[j * stepStride] * static_cast<double>(run.outputs[j * outputStride]);
        const double sum = product + static_cast<double>(run.links[j * linkStride].Weight);
        risky |= UpdateMayRoundApart(product, sum);
        scratch[j] = static_cast<float>(sum);
    }
    return risky != 0;
}

template <Shape shape> [[gnu::always_inline]] inline bool UpdateShaped(const UpdateRun& run, float* scratch) {
    const size_t linkStride = LinkStride<shape>(run), outputStride = OutputStride<shape>(run);
    if (!RunInDouble<shape>(run, scratch)) {
        // Every double form is exact, finite and at least 2^-126 in magnitude.
        Link* link = run.links;
        if (run.writeInputs && shape == Shape::Column) {
            const float output = run.outputs[0];
#pragma GCC unroll 4
            for (uint32_t j = 0; j < run.size; ++j, link += linkStride) {
                link->Input = output;
                link->Product = output * link->Weight;
                link->Weight = scratch[j];
            }
        } else if (run.writeInputs) {
            for (uint32_t j = 0; j < run.size; ++j, link += linkStride) {
                link->Input = run.outputs[j * outputStride];
                link->Product = link->Input * link->Weight;
                link->Weight = scratch[j];
            }
        } else {
            for (uint32_t j = 0; j < run.size; ++j, link += linkStride)
                link->Weight = scratch[j];
        }
        return false;
    }
    bool unsafe = false;
    for (uint32_t j = 0; j < run.size; ++j) {
        Link& link = run.links[j * linkStride];
        const float output = run.outputs[j * outputStride];
        if (run.writeInputs) {
            link.Input = output;
            link.Product = output * link.Weight;
        }
        link.Weight = UpdateWeight(run.steps[j * StepStride<shape>(run)], output, link.Weight, unsafe);
    }
    return unsafe;
}

[[gnu::always_inline]] inline bool UpdateLinksBody(const UpdateRun& run, float* scratch) {
    if (run.stepStride == 1 && run.outputStride == 0)
        return UpdateShaped<Shape::Column>(run, scratch);
    if (run.linkStride == 1 && run.stepStride == 0 && run.outputStride == 1)
        return UpdateShaped<Shape::Row>(run, scratch);
    return UpdateShaped<Shape::Any>(run, scratch);
}

} // namespace

namespace detail {

bool UpdateLinksPortable(const UpdateRun& run, float* scratch) {
    return UpdateLinksBody(run, scratch);
}

__attribute__((target("avx2"))) bool UpdateLinksAvx2(const UpdateRun& run, float* scratch) {
    return UpdateLinksBody(run, scratch);
}

NEURAL_TARGET_AVX512 bool UpdateLinksAvx512(const UpdateRun& run, float* scratch) {
    return UpdateLinksBody(run, scratch);
}

} // namespace detail

bool UpdateLinks(const UpdateRun& run, float* scratch) {
    if (detail::UsesAvx512())
        return detail::UpdateLinksAvx512(run, scratch);
    return detail::UsesAvx2() ? detail::UpdateLinksAvx2(run, scratch)
                              : detail::UpdateLinksPortable(run, scratch);
}

} // namespace neural
