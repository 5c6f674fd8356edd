#include "neural/WeightColumn.h"

#include "neural/ExactRounding.h"
#include "neural/SigmoidBatch.h"

#include <bit>

namespace neural {

namespace {

// The double forms of the whole column and whether any of them needs the extended form; the same test as
// UpdateWeight, written with signed comparisons so that it vectorises.
[[gnu::always_inline]] inline bool RunInDouble(const UpdateRun& run, float* scratch) {
    int64_t risky = 0;
    for (uint32_t j = 0; j < run.size; ++j) {
        const double product =
            run.steps[j * run.stepStride] * static_cast<double>(run.outputs[j * run.outputStride]);
        const double sum = product + static_cast<double>(run.links[j * run.linkStride].Weight);
        const int64_t productExponent = static_cast<int64_t>(std::bit_cast<uint64_t>(product) << 1 >> 53);
        const uint64_t bits = std::bit_cast<uint64_t>(sum);
        const int64_t sumExponent = static_cast<int64_t>(bits << 1 >> 53);
        const int64_t low =
            static_cast<int64_t>((bits - ((uint64_t{1} << 28) - 512)) & ((uint64_t{1} << 29) - 1));
        risky |= static_cast<int64_t>(productExponent > sumExponent + 6) |
                 static_cast<int64_t>(sumExponent < 1023 - 126) |
                 static_cast<int64_t>(sumExponent > 1023 + 126) | static_cast<int64_t>(low <= 1024);
        scratch[j] = static_cast<float>(sum);
    }
    return risky != 0;
}

[[gnu::always_inline]] inline bool UpdateLinksBody(const UpdateRun& run, float* scratch) {
    if (!RunInDouble(run, scratch)) {
        // Every double form is exact, finite and at least 2^-126 in magnitude.
        if (run.writeInputs) {
            for (uint32_t j = 0; j < run.size; ++j) {
                Link& link = run.links[j * run.linkStride];
                link.Input = run.outputs[j * run.outputStride];
                link.Product = link.Input * link.Weight;
                link.Weight = scratch[j];
            }
        } else {
            for (uint32_t j = 0; j < run.size; ++j)
                run.links[j * run.linkStride].Weight = scratch[j];
        }
        return false;
    }
    bool unsafe = false;
    for (uint32_t j = 0; j < run.size; ++j) {
        Link& link = run.links[j * run.linkStride];
        const float output = run.outputs[j * run.outputStride];
        if (run.writeInputs) {
            link.Input = output;
            link.Product = output * link.Weight;
        }
        link.Weight = UpdateWeight(run.steps[j * run.stepStride], output, link.Weight, unsafe);
    }
    return unsafe;
}

} // namespace

namespace detail {

bool UpdateLinksPortable(const UpdateRun& run, float* scratch) {
    return UpdateLinksBody(run, scratch);
}

__attribute__((target("avx2"))) bool UpdateLinksAvx2(const UpdateRun& run, float* scratch) {
    return UpdateLinksBody(run, scratch);
}

} // namespace detail

bool UpdateLinks(const UpdateRun& run, float* scratch) {
    return detail::UsesAvx2() ? detail::UpdateLinksAvx2(run, scratch)
                              : detail::UpdateLinksPortable(run, scratch);
}

} // namespace neural
