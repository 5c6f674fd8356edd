#include "neural/OneOutput.h"

#include "neural/ExactRounding.h"
#include "neural/RecordLanes.h"
#include "neural/RecordLanes512.h"
#include "neural/SigmoidBatch.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace neural {

namespace {

static_assert(sizeof(Link) == 3 * sizeof(float) && sizeof(Neuron) == 3 * sizeof(float));

// The pass over elements start to n - 1.
[[gnu::always_inline]] inline uint32_t PassBody(const OneOutputGap& gap, float* __restrict scratch,
                                                uint32_t start) {
    // The error term's first step is delta × w + 0 rounded once, as in the error terms of wider layers: the
    // float product, with the product's sign kept where an underflow made it -0.
    const float delta = gap.delta;
    const uint32_t deltaMask = delta != 0.0f ? 0x80000000u : 0u;
    uint32_t nonFinite = 0, deltaNonFinite = 0;
    int64_t risky = 0;
    Link* __restrict links = gap.links;
    Neuron* __restrict hidden = gap.hidden;
    double* __restrict hiddenSteps = gap.hiddenSteps;
    const float* __restrict derivatives = gap.derivatives;
    for (uint32_t j = start; j < gap.n; ++j) {
        // Both loads before the stores: a load that overlapped a narrow store just made would wait for it.
        const float w = links[j].Weight;
        const float output = hidden[j].Output;
        scratch[j] = w;
        const float product = delta * w;
        const uint32_t productBits = std::bit_cast<uint32_t>(product);
        const uint32_t weightBits = std::bit_cast<uint32_t>(w);
        const uint32_t keep = (weightBits << 1) != 0 ? deltaMask : 0u;
        const float acc =
            std::bit_cast<float>(std::bit_cast<uint32_t>(product + 0.0f) | (productBits & keep));
        nonFinite |= static_cast<uint32_t>((productBits & 0x7F800000u) == 0x7F800000u) |
                     static_cast<uint32_t>((weightBits & 0x7F800000u) == 0x7F800000u);
        const float hiddenDelta = derivatives[j] * acc;
        hidden[j].Delta = hiddenDelta;
        hiddenSteps[j] = static_cast<double>(gap.rate) * static_cast<double>(hiddenDelta);
        deltaNonFinite |=
            static_cast<uint32_t>((std::bit_cast<uint32_t>(hiddenDelta) & 0x7F800000u) == 0x7F800000u);
        // The weight update in double with the test of UpdateWeight.
        const double change = gap.step * static_cast<double>(output);
        const double sum = change + static_cast<double>(w);
        risky |= UpdateMayRoundApart(change, sum);
        links[j].Weight = static_cast<float>(sum);
    }
    return (nonFinite != 0 ? 1u : 0u) | (risky != 0 ? 2u : 0u) | (deltaNonFinite != 0 ? 4u : 0u);
}

} // namespace

namespace detail {

uint32_t OneOutputPassPortable(const OneOutputGap& gap, float* scratch) {
    return PassBody(gap, scratch, 0);
}

// Eight links and eight hidden neurons at a time, each group loaded as three whole vectors, changed in its
// one field and stored whole: two wide stores a group instead of sixteen narrow ones. A non-finite weight or
// product always makes the error term non-finite too, so one test of the error terms tells both that the
// general path must redo them and that one is not finite.
// The new weight is one fused multiply-add in double, s = step × output + w, kept where it is sure to be the
// extended form's float (the test of the column passes): s in [2^-126, 2^127), |s| >= 2^-18 |step × output|
// and at least 512 units of its last place from a midpoint between two floats. While |output| <= 1 (every
// output of the activation), 2^-18 |step| bounds that change for the whole pass, so the test runs on the
// sums' high and low words, eight lanes at once; a lane with |output| > 1 or NaN fails it.
__attribute__((target("avx2,fma"))) uint32_t OneOutputPassAvx2(const OneOutputGap& gap, float* scratch) {
    const __m256 delta = _mm256_set1_ps(gap.delta);
    const __m256 deltaSign = _mm256_castsi256_ps(_mm256_set1_epi32(gap.delta != 0.0f ? INT32_MIN : 0));
    const __m256 zero = _mm256_setzero_ps();
    const __m256i exponent = _mm256_set1_epi32(0x7F800000);
    const __m256d rate = _mm256_set1_pd(static_cast<double>(gap.rate));
    const __m256d step = _mm256_set1_pd(gap.step);
    __m256i nonFinite = _mm256_setzero_si256();
    __m256i fine = _mm256_set1_epi32(-1);
    const double bound = std::max(std::fabs(gap.step) * 0x1p-18, 0x1p-126);
    const __m256i boundHigh = _mm256_set1_epi32(static_cast<int32_t>(std::bit_cast<uint64_t>(bound) >> 32));
    const __m256i limitHigh = _mm256_set1_epi32(0x47E00000); // the high word of 2^127
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(INT32_MAX));
    // Local copies: the stores below could otherwise alias the description of the gap.
    Link* const gapLinks = gap.links;
    Neuron* const gapHidden = gap.hidden;
    const float* const derivatives = gap.derivatives;
    double* const hiddenSteps = gap.hiddenSteps;
    const uint32_t n = gap.n;
    uint32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        lanes::Records links = lanes::Load(gapLinks + j);
        lanes::Records hidden = lanes::Load(gapHidden + j);
        const __m256 w = lanes::Get<1>(links);
        const __m256 output = lanes::Get<1>(hidden);
        _mm256_storeu_ps(scratch + j, w);
        const __m256 product = _mm256_mul_ps(delta, w);
        // product + 0 turns an underflowed -0 into +0; the sign goes back where the weight is not ±0.
        const __m256 weightNonZero = _mm256_cmp_ps(w, zero, _CMP_NEQ_UQ);
        const __m256 acc = _mm256_or_ps(_mm256_add_ps(product, zero),
                                        _mm256_and_ps(product, _mm256_and_ps(weightNonZero, deltaSign)));
        const __m256 hiddenDelta = _mm256_mul_ps(_mm256_loadu_ps(derivatives + j), acc);
        nonFinite = _mm256_or_si256(
            nonFinite,
            _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(hiddenDelta), exponent), exponent));
        lanes::Set<2>(hidden, hiddenDelta);
        lanes::Store(gapHidden + j, hidden);
        _mm256_storeu_pd(hiddenSteps + j,
                         _mm256_mul_pd(rate, _mm256_cvtps_pd(_mm256_castps256_ps128(hiddenDelta))));
        _mm256_storeu_pd(hiddenSteps + j + 4,
                         _mm256_mul_pd(rate, _mm256_cvtps_pd(_mm256_extractf128_ps(hiddenDelta, 1))));
        const __m256d sumLow = _mm256_fmadd_pd(step, _mm256_cvtps_pd(_mm256_castps256_ps128(output)),
                                               _mm256_cvtps_pd(_mm256_castps256_ps128(w)));
        const __m256d sumHigh = _mm256_fmadd_pd(step, _mm256_cvtps_pd(_mm256_extractf128_ps(output, 1)),
                                                _mm256_cvtps_pd(_mm256_extractf128_ps(w, 1)));
        // The low and the high words of the eight sums (in the same lanes, not in element order).
        const __m256i lowWords =
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(sumLow), _mm256_castpd_ps(sumHigh), 0x88));
        const __m256i highWords = _mm256_and_si256(
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(sumLow), _mm256_castpd_ps(sumHigh), 0xDD)),
            _mm256_set1_epi32(INT32_MAX));
        const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi32(highWords, boundHigh),
                                                 _mm256_cmpgt_epi32(limitHigh, highWords));
        const __m256i near = _mm256_cmpeq_epi32(
            _mm256_and_si256(_mm256_sub_epi32(lowWords, _mm256_set1_epi32((1 << 28) - 512)),
                             _mm256_set1_epi32(0x1FFFF800)),
            _mm256_setzero_si256());
        const __m256i small = _mm256_castps_si256(
            _mm256_cmp_ps(_mm256_and_ps(output, magnitude), _mm256_set1_ps(1.0f), _CMP_LE_OQ));
        fine = _mm256_and_si256(fine, _mm256_andnot_si256(near, _mm256_and_si256(inRange, small)));
        const __m256 updated = _mm256_set_m128(_mm256_cvtpd_ps(sumHigh), _mm256_cvtpd_ps(sumLow));
        lanes::Set<1>(links, updated);
        lanes::Store(gapLinks + j, links);
    }
    uint32_t doubts = PassBody(gap, scratch, j);
    if (!_mm256_testz_si256(nonFinite, nonFinite))
        doubts |= 1u;
    if (_mm256_movemask_ps(_mm256_castsi256_ps(fine)) != 0xFF)
        doubts |= 2u;
    return doubts;
}

// The test of UpdateMayRoundApart on eight lanes, set where the double forms are sure: the sum in [2^-126,
// 2^127), the change at most 64 times the sum, and the sum's bits that a float drops more than 1024 above
// 512 units below a midpoint.
[[gnu::always_inline]] NEURAL_AVX512 inline __mmask8 SureUpdates(__m512d change, __m512d sum) {
    const __m512i magnitude = _mm512_set1_epi64(INT64_MAX);
    const __m512d size = _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(sum), magnitude));
    const __m512d changeSize = _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(change), magnitude));
    __mmask8 k = _mm512_cmp_pd_mask(size, _mm512_set1_pd(0x1p-126), _CMP_GE_OQ);
    k = _mm512_mask_cmp_pd_mask(k, size, _mm512_set1_pd(0x1p127), _CMP_LT_OQ);
    k = _mm512_mask_cmp_pd_mask(k, changeSize, _mm512_mul_pd(size, _mm512_set1_pd(64.0)), _CMP_LE_OQ);
    const __m512i low = _mm512_and_si512(
        _mm512_sub_epi64(_mm512_castpd_si512(sum), _mm512_set1_epi64((int64_t{1} << 28) - 512)),
        _mm512_set1_epi64((int64_t{1} << 29) - 1));
    return _mm512_mask_cmpgt_epi64_mask(k, low, _mm512_set1_epi64(1024));
}

// The same sixteen links and neurons at a time.
NEURAL_AVX512 uint32_t OneOutputPassAvx512(const OneOutputGap& gap, float* scratch) {
    const __m512 delta = _mm512_set1_ps(gap.delta);
    const __m512 deltaSign = _mm512_castsi512_ps(_mm512_set1_epi32(gap.delta != 0.0f ? INT32_MIN : 0));
    const __m512 zero = _mm512_setzero_ps();
    const __m512i exponent = _mm512_set1_epi32(0x7F800000);
    const __m512d rate = _mm512_set1_pd(static_cast<double>(gap.rate));
    const __m512d step = _mm512_set1_pd(gap.step);
    __mmask16 nonFinite = 0, fine = 0xFFFF;
    // Local copies: the stores below could otherwise alias the description of the gap.
    Link* const gapLinks = gap.links;
    Neuron* const gapHidden = gap.hidden;
    const float* const derivatives = gap.derivatives;
    double* const hiddenSteps = gap.hiddenSteps;
    const uint32_t n = gap.n;
    uint32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        lanes16::Records links = lanes16::Load(gapLinks + j);
        lanes16::Records hidden = lanes16::Load(gapHidden + j);
        const __m512 w = lanes16::Get<1>(links);
        const __m512 output = lanes16::Get<1>(hidden);
        _mm512_storeu_ps(scratch + j, w);
        const __m512 product = _mm512_mul_ps(delta, w);
        // product + 0 turns an underflowed -0 into +0; the sign goes back where the weight is not ±0.
        const __mmask16 weightNonZero = _mm512_cmp_ps_mask(w, zero, _CMP_NEQ_UQ);
        const __m512 acc = _mm512_or_ps(_mm512_add_ps(product, zero),
                                        _mm512_maskz_and_ps(weightNonZero, product, deltaSign));
        const __m512 hiddenDelta = _mm512_mul_ps(_mm512_loadu_ps(derivatives + j), acc);
        nonFinite |=
            _mm512_cmpeq_epi32_mask(_mm512_and_si512(_mm512_castps_si512(hiddenDelta), exponent), exponent);
        lanes16::Set<2>(hidden, hiddenDelta);
        lanes16::Store(gapHidden + j, hidden);
        _mm512_storeu_pd(hiddenSteps + j,
                         _mm512_mul_pd(rate, _mm512_cvtps_pd(_mm512_castps512_ps256(hiddenDelta))));
        _mm512_storeu_pd(hiddenSteps + j + 8,
                         _mm512_mul_pd(rate, _mm512_cvtps_pd(_mm512_extractf32x8_ps(hiddenDelta, 1))));
        const __m512d changeLow = _mm512_mul_pd(step, _mm512_cvtps_pd(_mm512_castps512_ps256(output)));
        const __m512d changeHigh = _mm512_mul_pd(step, _mm512_cvtps_pd(_mm512_extractf32x8_ps(output, 1)));
        const __m512d sumLow = _mm512_add_pd(changeLow, _mm512_cvtps_pd(_mm512_castps512_ps256(w)));
        const __m512d sumHigh = _mm512_add_pd(changeHigh, _mm512_cvtps_pd(_mm512_extractf32x8_ps(w, 1)));
        fine &= _mm512_kunpackb(SureUpdates(changeHigh, sumHigh), SureUpdates(changeLow, sumLow));
        const __m512 updated =
            _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(sumLow)), _mm512_cvtpd_ps(sumHigh), 1);
        lanes16::Set<1>(links, updated);
        lanes16::Store(gapLinks + j, links);
    }
    uint32_t doubts = PassBody(gap, scratch, j);
    if (nonFinite != 0)
        doubts |= 1u;
    if (fine != 0xFFFF)
        doubts |= 2u;
    return doubts;
}

} // namespace detail

bool LearnOneOutputGap(const OneOutputGap& gap, float* scratch) {
    const uint32_t doubts = detail::UsesAvx512() ? detail::OneOutputPassAvx512(gap, scratch)
                            : detail::UsesAvx2() ? detail::OneOutputPassAvx2(gap, scratch)
                                                 : detail::OneOutputPassPortable(gap, scratch);
    bool finite = (doubts & 4u) == 0;
    if ((doubts & 1u) != 0 || !std::isfinite(gap.delta)) {
        // Infinities and NaN carried as the extended form carries them.
        finite = true;
        for (uint32_t j = 0; j < gap.n; ++j) {
            const float hiddenDelta = gap.derivatives[j] * MultiplyAdd(gap.delta, scratch[j], 0.0f);
            gap.hidden[j].Delta = hiddenDelta;
            gap.hiddenSteps[j] = static_cast<double>(gap.rate) * static_cast<double>(hiddenDelta);
            finite = finite && std::isfinite(hiddenDelta);
        }
    }
    if ((doubts & 2u) != 0) {
        // Some double forms could round apart: every weight again from its value before the change, exactly.
        bool unused = false;
        for (uint32_t j = 0; j < gap.n; ++j)
            gap.links[j].Weight = UpdateWeight(gap.step, gap.hidden[j].Output, scratch[j], unused);
    }
    return finite;
}

} // namespace neural
