#include "neural/LayerRecords.h"

#include "neural/RecordLanes.h"
#include "neural/RecordLanes512.h"
#include "neural/SigmoidBatch.h"

namespace neural {

namespace detail {

void StoreSumsAndOutputsPortable(Neuron* layer, const float* sums, const float* outputs, uint32_t n) {
    for (uint32_t j = 0; j < n; ++j) {
        layer[j].Sum = sums[j];
        layer[j].Output = outputs[j];
    }
}

__attribute__((target("avx2"))) void StoreSumsAndOutputsAvx2(Neuron* layer, const float* sums,
                                                             const float* outputs, uint32_t n) {
    uint32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        lanes::Records records = lanes::Load(layer + j);
        lanes::Set<0>(records, _mm256_loadu_ps(sums + j));
        lanes::Set<1>(records, _mm256_loadu_ps(outputs + j));
        lanes::Store(layer + j, records);
    }
    StoreSumsAndOutputsPortable(layer + j, sums + j, outputs + j, n - j);
}

NEURAL_AVX512 void StoreSumsAndOutputsAvx512(Neuron* layer, const float* sums, const float* outputs,
                                             uint32_t n) {
    uint32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        lanes16::Records records = lanes16::Load(layer + j);
        lanes16::Set<0>(records, _mm512_loadu_ps(sums + j));
        lanes16::Set<1>(records, _mm512_loadu_ps(outputs + j));
        lanes16::Store(layer + j, records);
    }
    StoreSumsAndOutputsPortable(layer + j, sums + j, outputs + j, n - j);
}

uint32_t StoreZeroInputsPortable(Neuron* layer, const float* inputs, uint32_t start, uint32_t n) {
    uint32_t k = start;
    for (; k + 8 <= n; k += 8) {
        bool zero = true;
        for (uint32_t q = 0; q < 8; ++q)
            zero = zero && inputs[k + q] == 0.0f;
        if (!zero)
            break;
        for (uint32_t q = 0; q < 8; ++q) {
            layer[k + q].Sum = inputs[k + q];
            layer[k + q].Output = 0.0f;
        }
    }
    return k;
}

__attribute__((target("avx2"))) uint32_t StoreZeroInputsAvx2(Neuron* layer, const float* inputs,
                                                             uint32_t start, uint32_t n) {
    const __m256 zero = _mm256_setzero_ps();
    uint32_t k = start;
    for (; k + 8 <= n; k += 8) {
        const __m256 in = _mm256_loadu_ps(inputs + k);
        // NaN compares unequal: it stops the run too.
        if (_mm256_movemask_ps(_mm256_cmp_ps(in, zero, _CMP_NEQ_UQ)) != 0)
            break;
        lanes::Records records = lanes::Load(layer + k);
        lanes::Set<0>(records, in);
        lanes::Set<1>(records, zero);
        lanes::Store(layer + k, records);
    }
    return k;
}

NEURAL_AVX512 uint32_t StoreZeroInputsAvx512(Neuron* layer, const float* inputs, uint32_t start, uint32_t n) {
    const __m512 zero = _mm512_setzero_ps();
    uint32_t k = start;
    for (; k + 16 <= n; k += 16) {
        const __m512 in = _mm512_loadu_ps(inputs + k);
        // NaN compares unequal: it stops the run too.
        if (_mm512_cmp_ps_mask(in, zero, _CMP_NEQ_UQ) != 0)
            break;
        lanes16::Records records = lanes16::Load(layer + k);
        lanes16::Set<0>(records, in);
        lanes16::Set<1>(records, zero);
        lanes16::Store(layer + k, records);
    }
    // Then eight at a time.
    return StoreZeroInputsAvx2(layer, inputs, k, n);
}

} // namespace detail

void StoreSumsAndOutputs(Neuron* layer, const float* sums, const float* outputs, uint32_t n) {
    if (detail::UsesAvx512())
        detail::StoreSumsAndOutputsAvx512(layer, sums, outputs, n);
    else if (detail::UsesAvx2())
        detail::StoreSumsAndOutputsAvx2(layer, sums, outputs, n);
    else
        detail::StoreSumsAndOutputsPortable(layer, sums, outputs, n);
}

uint32_t StoreZeroInputs(Neuron* layer, const float* inputs, uint32_t start, uint32_t n) {
    if (detail::UsesAvx512())
        return detail::StoreZeroInputsAvx512(layer, inputs, start, n);
    return detail::UsesAvx2() ? detail::StoreZeroInputsAvx2(layer, inputs, start, n)
                              : detail::StoreZeroInputsPortable(layer, inputs, start, n);
}

} // namespace neural
