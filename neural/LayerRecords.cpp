/*
 * Writes the Sum and Output of a layer's neuron records from flat float arrays, either with
 * computed outputs or with inputs as Sum and a zero Output. The input passes also report where the
 * non-zero inputs are, as a list or as the index where a run of zeros stops. The three public
 * functions at the end pick a build by what the processor supports. The vector builds load whole
 * records, replace two fields and store them back, and leave what does not fill a group to scalar
 * code or to a narrower build, so the results agree whichever build runs.
 */
#include "neural/LayerRecords.h"

#include "neural/RecordLanes.h"
#include "neural/RecordLanes512.h"
#include "neural/SigmoidBatch.h"

namespace neural {

namespace detail {

// Also finishes the vector builds below, which pass it pointers already advanced to their leftover
// neurons; n = 0 writes nothing.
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
        // The records are loaded first because the store writes them whole: fields other than Sum
        // and Output must go back with the values they had.
        lanes::Records records = lanes::Load(layer + j);
        lanes::Set<0>(records, _mm256_loadu_ps(sums + j));
        lanes::Set<1>(records, _mm256_loadu_ps(outputs + j));
        lanes::Store(layer + j, records);
    }
    // At most 7 neurons are left: with n = 20 the loop stops at j = 16 and 4 go through here.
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
    // Up to 15 neurons remain, done one by one.
    StoreSumsAndOutputsPortable(layer + j, sums + j, outputs + j, n - j);
}

// Stores groups of eight from start while all their inputs are zero, and returns the first index
// not stored. That index can be below n with only zeros after it, since a last group of fewer than
// eight is never taken: start = 0 and n = 20 with all zeros gives 16. The caller has to handle the
// neurons from there on.
uint32_t StoreZeroInputsPortable(Neuron* layer, const float* inputs, uint32_t start, uint32_t n) {
    uint32_t k = start;
    for (; k + 8 <= n; k += 8) {
        bool zero = true;
        for (uint32_t q = 0; q < 8; ++q)
            zero = zero && inputs[k + q] == 0.0f;
        // The whole group is tested before any of it is written, so a group that stops the run
        // keeps its old records. NaN fails the equality and stops it as well.
        if (!zero)
            break;
        for (uint32_t q = 0; q < 8; ++q) {
            // The input is copied rather than a literal 0, because -0 also passes the test and its
            // sign is kept in Sum.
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
    // A group of sixteen that fails is left unwritten, though its first eight inputs may still be
    // zero; the eight-wide pass after the loop settles that. With a single non-zero input at 10
    // and start = 0, this loop stops at 0 and the next pass stores 0 to 7 and returns 8, as the
    // other builds do.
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

namespace {

// Inputs first to n - 1, one by one, appended to a list of count.
uint32_t StoreAndListFrom(Neuron* layer, const float* inputs, uint32_t first, uint32_t n, uint32_t count,
                          uint32_t* index, float* values) {
    // Returns the new length of the list, so a vector build can continue the list its groups
    // began. The indices go up in order, and index and values need room for as many entries as
    // there are non-zero inputs, up to n.
    for (uint32_t k = first; k < n; ++k) {
        layer[k].Sum = inputs[k];
        layer[k].Output = 0.0f;
        if (inputs[k] != 0.0f) {
            index[count] = k;
            values[count] = inputs[k];
            ++count;
        }
    }
    return count;
}

// The inputs of a group whose bits are set in mask, appended to a list of count.
[[gnu::always_inline]] inline uint32_t ListGroup(const float* inputs, uint32_t first, uint32_t mask,
                                                 uint32_t count, uint32_t* index, float* values) {
    // Each round takes the lowest set bit and then clears it, which keeps the list ascending:
    // first = 16 with mask 0b100100 lists 18, then 21. An empty mask costs no round.
    for (; mask != 0; mask &= mask - 1) {
        const uint32_t k = first + static_cast<uint32_t>(__builtin_ctz(mask));
        index[count] = k;
        values[count] = inputs[k];
        ++count;
    }
    return count;
}

} // namespace

uint32_t StoreInputsListingNonZeroPortable(Neuron* layer, const float* inputs, uint32_t n, uint32_t* index,
                                           float* values) {
    return StoreAndListFrom(layer, inputs, 0, n, 0, index, values);
}

// Eight (sixteen) neurons stored whole at a time; the few non-zero inputs found by a mask of the group.
__attribute__((target("avx2"))) uint32_t StoreInputsListingNonZeroAvx2(Neuron* layer, const float* inputs,
                                                                       uint32_t n, uint32_t* index,
                                                                       float* values) {
    const __m256 zero = _mm256_setzero_ps();
    uint32_t k = 0, count = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 in = _mm256_loadu_ps(inputs + k);
        lanes::Records records = lanes::Load(layer + k);
        lanes::Set<0>(records, in);
        lanes::Set<1>(records, zero);
        lanes::Store(layer + k, records);
        // NaN compares unequal: it is listed too.
        const uint32_t mask = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_cmp_ps(in, zero, _CMP_NEQ_UQ)));
        count = ListGroup(inputs, k, mask, count, index, values);
    }
    // Passing count on makes the leftover inputs follow the entries already listed, instead of
    // overwriting them.
    return StoreAndListFrom(layer, inputs, k, n, count, index, values);
}

NEURAL_AVX512 uint32_t StoreInputsListingNonZeroAvx512(Neuron* layer, const float* inputs, uint32_t n,
                                                       uint32_t* index, float* values) {
    const __m512 zero = _mm512_setzero_ps();
    uint32_t k = 0, count = 0;
    for (; k + 16 <= n; k += 16) {
        const __m512 in = _mm512_loadu_ps(inputs + k);
        lanes16::Records records = lanes16::Load(layer + k);
        lanes16::Set<0>(records, in);
        lanes16::Set<1>(records, zero);
        lanes16::Store(layer + k, records);
        count = ListGroup(inputs, k, _mm512_cmp_ps_mask(in, zero, _CMP_NEQ_UQ), count, index, values);
    }
    return StoreAndListFrom(layer, inputs, k, n, count, index, values);
}

} // namespace detail

// The widest build is asked for first; the choice affects speed only.
void StoreSumsAndOutputs(Neuron* layer, const float* sums, const float* outputs, uint32_t n) {
    if (detail::UsesAvx512())
        detail::StoreSumsAndOutputsAvx512(layer, sums, outputs, n);
    else if (detail::UsesAvx2())
        detail::StoreSumsAndOutputsAvx2(layer, sums, outputs, n);
    else
        detail::StoreSumsAndOutputsPortable(layer, sums, outputs, n);
}

uint32_t StoreInputsListingNonZero(Neuron* layer, const float* inputs, uint32_t n, uint32_t* index,
                                   float* values) {
    if (detail::UsesAvx512())
        return detail::StoreInputsListingNonZeroAvx512(layer, inputs, n, index, values);
    return detail::UsesAvx2() ? detail::StoreInputsListingNonZeroAvx2(layer, inputs, n, index, values)
                              : detail::StoreInputsListingNonZeroPortable(layer, inputs, n, index, values);
}

// Returns start unchanged when the first group already holds a non-zero input or fewer than eight
// inputs remain.
uint32_t StoreZeroInputs(Neuron* layer, const float* inputs, uint32_t start, uint32_t n) {
    if (detail::UsesAvx512())
        return detail::StoreZeroInputsAvx512(layer, inputs, start, n);
    return detail::UsesAvx2() ? detail::StoreZeroInputsAvx2(layer, inputs, start, n)
                              : detail::StoreZeroInputsPortable(layer, inputs, start, n);
}

} // namespace neural
