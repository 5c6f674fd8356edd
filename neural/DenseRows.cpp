// First, for what it says about the intrinsics' header, included by the others too.
#include "neural/RecordLanes512.h"

#include "neural/DenseRows.h"
#include "neural/ExactRounding.h"
#include "neural/RecordLanes.h"
#include "neural/SigmoidBatch.h"
#include "neural/WeightColumn.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace neural {

namespace {

static_assert(sizeof(Link) == 3 * sizeof(float));

// ---- Plain build, and what the vector builds share ----

// Where a forward pass takes the weights: from the links, from the links while copying them into the gap's
// weights, or from the gap's weights.
enum class From { Links, LinksFilling, Copy };

template <From F> [[gnu::always_inline]] inline float TakeWeight(const DenseGap& gap, size_t e) {
    if constexpr (F == From::Copy) {
        return gap.weights[e];
    } else {
        const float w = gap.links[e].Weight;
        if constexpr (F == From::LinksFilling)
            gap.weights[e] = w;
        return w;
    }
}

// Rows from first on, four at a time so that their chains of additions overlap, then one by one.
template <bool Write, From F>
[[gnu::always_inline]] inline void SumRowsFrom(const DenseGap& gap, float* sums, uint32_t first) {
    const uint32_t width = gap.width;
    const float* outputs = gap.outputs;
    Link* links = gap.links;
    uint32_t j = first;
    for (; j + 4 <= gap.size; j += 4) {
        const size_t e0 = size_t{j} * width, e1 = e0 + width, e2 = e1 + width, e3 = e2 + width;
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (uint32_t k = 0; k < width; ++k) {
            const float input = outputs[k];
            const float p0 = input * TakeWeight<F>(gap, e0 + k), p1 = input * TakeWeight<F>(gap, e1 + k);
            const float p2 = input * TakeWeight<F>(gap, e2 + k), p3 = input * TakeWeight<F>(gap, e3 + k);
            if constexpr (Write) {
                links[e0 + k].Input = input;
                links[e0 + k].Product = p0;
                links[e1 + k].Input = input;
                links[e1 + k].Product = p1;
                links[e2 + k].Input = input;
                links[e2 + k].Product = p2;
                links[e3 + k].Input = input;
                links[e3 + k].Product = p3;
            }
            s0 = p0 + s0;
            s1 = p1 + s1;
            s2 = p2 + s2;
            s3 = p3 + s3;
        }
        sums[j] = s0;
        sums[j + 1] = s1;
        sums[j + 2] = s2;
        sums[j + 3] = s3;
    }
    for (; j < gap.size; ++j) {
        const size_t e = size_t{j} * width;
        float sum = 0.0f;
        for (uint32_t k = 0; k < width; ++k) {
            const float product = outputs[k] * TakeWeight<F>(gap, e + k);
            if constexpr (Write) {
                links[e + k].Input = outputs[k];
                links[e + k].Product = product;
            }
            sum = product + sum;
        }
        sums[j] = sum;
    }
}

// The rest of row j's chain from sum on, for the sources from k on.
template <bool Write, From F>
[[gnu::always_inline]] inline float SumRowTail(const DenseGap& gap, uint32_t j, uint32_t k, float sum) {
    const size_t e = size_t{j} * gap.width;
    for (; k < gap.width; ++k) {
        const float product = gap.outputs[k] * TakeWeight<F>(gap, e + k);
        if constexpr (Write) {
            gap.links[e + k].Input = gap.outputs[k];
            gap.links[e + k].Product = product;
        }
        sum = product + sum;
    }
    return sum;
}

// Calls body<Write, F>() for the pass's choices.
template <template <bool, From> class Body>
[[gnu::always_inline]] inline void Dispatch(const DenseGap& gap, float* sums, bool writeLinks, bool current) {
    const From from = gap.weights == nullptr ? From::Links : current ? From::Copy : From::LinksFilling;
    if (writeLinks) {
        if (from == From::Copy)
            Body<true, From::Copy>::Run(gap, sums);
        else if (from == From::LinksFilling)
            Body<true, From::LinksFilling>::Run(gap, sums);
        else
            Body<true, From::Links>::Run(gap, sums);
    } else {
        if (from == From::Copy)
            Body<false, From::Copy>::Run(gap, sums);
        else if (from == From::LinksFilling)
            Body<false, From::LinksFilling>::Run(gap, sums);
        else
            Body<false, From::Links>::Run(gap, sums);
    }
}

template <bool Write, From F> struct PortableSums {
    static void Run(const DenseGap& gap, float* sums) { SumRowsFrom<Write, F>(gap, sums, 0); }
};

// n links of a row whose double forms could round apart, not yet written: each exactly, its weight taken
// from copy (and the new one written there) when not null. Returns true when a new weight is infinite, NaN
// or -0.
[[gnu::noinline]] bool UpdateExactly(Link* at, float* copy, const float* outputs, double step,
                                     bool writeInputs, uint32_t n) {
    bool unsafe = false;
    for (uint32_t q = 0; q < n; ++q) {
        const float w = copy != nullptr ? copy[q] : at[q].Weight;
        if (writeInputs) {
            at[q].Input = outputs[q];
            at[q].Product = outputs[q] * w;
        }
        at[q].Weight = UpdateWeight(step, outputs[q], w, unsafe);
        if (copy != nullptr)
            copy[q] = at[q].Weight;
    }
    return unsafe;
}

// The plain update of a gap whose weights are kept in storage order: each row in double with the test of
// UpdateWeight, exactly where it fails; every record written whole.
bool UpdateRowsFromCopy(const DenseGap& gap, const double* steps, float* scratch) {
    bool unsafe = false;
    const float* outputs = gap.outputs;
    for (uint32_t j = 0; j < gap.size; ++j) {
        Link* row = gap.links + size_t{j} * gap.width;
        float* copy = gap.weights + size_t{j} * gap.width;
        int64_t risky = 0;
        for (uint32_t k = 0; k < gap.width; ++k) {
            const double change = steps[j] * static_cast<double>(outputs[k]);
            const double sum = change + static_cast<double>(copy[k]);
            risky |= UpdateMayRoundApart(change, sum);
            scratch[k] = static_cast<float>(sum);
        }
        if (risky != 0) {
            unsafe = UpdateExactly(row, copy, outputs, steps[j], true, gap.width) || unsafe;
            continue;
        }
        for (uint32_t k = 0; k < gap.width; ++k) {
            row[k] = {outputs[k], scratch[k], outputs[k] * copy[k]};
            copy[k] = scratch[k];
        }
    }
    return unsafe;
}

// The vector builds take each new weight as one fused multiply-add in double, s = step × output + w rounded
// once (step × output is exact inside it), and keep it where s rounds to the same float as the extended
// form, which rounds step × output and then the sum to 64 bits. With x = step × output, the two differ by at
// most half a unit of s's last place plus 2^-64 (|x| + |s|): below 130 units while |x| <= 2^18 |s|. So the
// float is sure when s lies in [2^-126, 2^127), |s| >= 2^-18 |step| × the row's largest |output| (which
// bounds |x|), and s is at least 512 units from a midpoint between two floats: its low 29 bits, less
// 2^28 - 512, have one of their bits 11 to 28 set. NaN fails the comparisons.
constexpr int64_t MidpointOffset = (int64_t{1} << 28) - 512;
constexpr int64_t MidpointBits = 0x1FFFF800;

// The least |s| that a row of this step may keep.
inline double RowBound(double step, double largestOutput) {
    const double bound = std::fabs(step) * largestOutput * 0x1p-18;
    return bound > 0x1p-126 ? bound : 0x1p-126;
}

// What a row update takes from the outputs: as floats, in double, as the Input fields of a row of records,
// and the largest magnitude among them (NaN left out: the steps of a NaN output fail the test anyway).
struct RowSources {
    const float* outputs;
    const double* wide;
    const Link* image;
    double largest;
};

RowSources PrepareSources(const float* outputs, uint32_t width, const RowScratch& scratch) {
    double largest = 0.0;
    for (uint32_t k = 0; k < width; ++k) {
        scratch.image[k] = {outputs[k], 0.0f, 0.0f};
        scratch.outputs[k] = static_cast<double>(outputs[k]);
        largest = std::max(largest, std::fabs(scratch.outputs[k]));
    }
    return {outputs, scratch.outputs, scratch.image, largest};
}

// ---- AVX2 ----

#define NEURAL_AVX2 __attribute__((target("avx2,fma")))

// Element q of row r of p becomes element r of row q.
[[gnu::always_inline]] NEURAL_AVX2 inline void Transpose8(__m256 (&p)[8]) {
    __m256 t[8], u[8];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_ps(p[2 * i], p[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps(p[2 * i], p[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        u[4 * i] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0x44);
        u[4 * i + 1] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0xEE);
        u[4 * i + 2] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0x44);
        u[4 * i + 3] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0xEE);
    }
    for (int c = 0; c < 4; ++c) {
        p[c] = _mm256_permute2f128_ps(u[c], u[4 + c], 0x20);
        p[c + 4] = _mm256_permute2f128_ps(u[c], u[4 + c], 0x31);
    }
}

// Eight records with the inputs as Input and the other fields 0.
[[gnu::always_inline]] NEURAL_AVX2 inline lanes::Records InputImage(__m256 inputs) {
    lanes::Records image{_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    lanes::Set<0>(image, inputs);
    return image;
}

template <bool Write, From F> struct Avx2Sums {
    NEURAL_AVX2 static void Run(const DenseGap& gap, float* sums) {
        const uint32_t width = gap.width, wide = width / 8 * 8;
        const float* outputs = gap.outputs;
        uint32_t j = 0;
        for (; j + 8 <= gap.size; j += 8) {
            const size_t first = size_t{j} * width;
            __m256 acc = _mm256_setzero_ps();
            for (uint32_t k = 0; k < wide; k += 8) {
                const __m256 inputs = _mm256_loadu_ps(outputs + k);
                const lanes::Records image = InputImage(inputs);
                __m256 p[8];
#pragma GCC unroll 8
                for (int r = 0; r < 8; ++r) {
                    const size_t e = first + size_t(r) * width + k;
                    lanes::Records records;
                    __m256 w;
                    if constexpr (F == From::Copy) {
                        w = _mm256_loadu_ps(gap.weights + e);
                    } else {
                        records = lanes::Load(gap.links + e);
                        w = lanes::Get<1>(records);
                        if constexpr (F == From::LinksFilling)
                            _mm256_storeu_ps(gap.weights + e, w);
                    }
                    p[r] = _mm256_mul_ps(inputs, w);
                    if constexpr (Write) {
                        if constexpr (F == From::Copy) {
                            records = image;
                            lanes::Set<1>(records, w);
                        } else {
                            records.v0 = _mm256_blend_ps(records.v0, image.v0, lanes::detail::MaskOf(0, 0));
                            records.v1 = _mm256_blend_ps(records.v1, image.v1, lanes::detail::MaskOf(0, 1));
                            records.v2 = _mm256_blend_ps(records.v2, image.v2, lanes::detail::MaskOf(0, 2));
                        }
                        lanes::Set<2>(records, p[r]);
                        lanes::Store(gap.links + e, records);
                    }
                }
                Transpose8(p);
#pragma GCC unroll 8
                for (int q = 0; q < 8; ++q)
                    acc = _mm256_add_ps(p[q], acc);
            }
            alignas(32) float partial[8];
            _mm256_store_ps(partial, acc);
            for (uint32_t r = 0; r < 8; ++r)
                sums[j + r] = SumRowTail<Write, F>(gap, j + r, wide, partial[r]);
        }
        SumRowsFrom<Write, F>(gap, sums, j);
    }
};

// Eight links of a row from source k on: their new records and weights, and whether every lane is sure.
struct Group8 {
    lanes::Records records;
    __m256 after;
    bool sure;
};

// The high words of a positive bound and of 2^127, for the range test of eight fused sums on their high
// words: |s| > bound and |s| < 2^127 hold whenever the high word of |s| lies strictly between theirs (the
// bits of non-negative doubles order as their values), a test that fails only sums within 2^-20 of either
// end besides those out of range. NaN fails it.
constexpr int32_t HighWordOf2To127 = 0x47E00000;
inline int32_t HighWord(double positive) {
    return static_cast<int32_t>(std::bit_cast<uint64_t>(positive) >> 32);
}

// With a copy the weights come from it and the records are made whole from the image; else the records are
// read and changed, their Input and Product only with writeInputs.
template <bool WriteInputs, bool FromCopy>
[[gnu::always_inline]] NEURAL_AVX2 inline Group8 UpdateGroup8(const Link* at, const float* copy,
                                                              const RowSources& sources, __m256d step,
                                                              __m256i boundHigh, uint32_t k) {
    lanes::Records records;
    __m256 before;
    if constexpr (FromCopy) {
        records = lanes::Load(sources.image + k);
        before = _mm256_loadu_ps(copy);
    } else {
        records = lanes::Load(at);
        before = lanes::Get<1>(records);
    }
    const __m256d low = _mm256_fmadd_pd(step, _mm256_loadu_pd(sources.wide + k),
                                        _mm256_cvtps_pd(_mm256_castps256_ps128(before)));
    // From the copy the upper four weights are loaded apart, which spares taking them out of the vector.
    const __m128 upper = FromCopy ? _mm_loadu_ps(copy + 4) : _mm256_extractf128_ps(before, 1);
    const __m256d high = _mm256_fmadd_pd(step, _mm256_loadu_pd(sources.wide + k + 4), _mm256_cvtps_pd(upper));
    // The low words of the eight sums, and the range tests in the same lanes.
    const __m256i lowWords =
        _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high), 0x88));
    const __m256i highWords = _mm256_and_si256(
        _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high), 0xDD)),
        _mm256_set1_epi32(INT32_MAX));
    const __m256 ranges = _mm256_castsi256_ps(
        _mm256_and_si256(_mm256_cmpgt_epi32(highWords, boundHigh),
                         _mm256_cmpgt_epi32(_mm256_set1_epi32(HighWordOf2To127), highWords)));
    const __m256i near = _mm256_cmpeq_epi32(
        _mm256_and_si256(_mm256_sub_epi32(lowWords, _mm256_set1_epi32(static_cast<int32_t>(MidpointOffset))),
                         _mm256_set1_epi32(static_cast<int32_t>(MidpointBits))),
        _mm256_setzero_si256());
    const bool sure = _mm256_movemask_ps(_mm256_andnot_ps(_mm256_castsi256_ps(near), ranges)) == 0xFF;
    const __m256 after = _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
    if (FromCopy || WriteInputs) {
        if constexpr (!FromCopy) {
            const lanes::Records image = lanes::Load(sources.image + k);
            records.v0 = _mm256_blend_ps(records.v0, image.v0, lanes::detail::MaskOf(0, 0));
            records.v1 = _mm256_blend_ps(records.v1, image.v1, lanes::detail::MaskOf(0, 1));
            records.v2 = _mm256_blend_ps(records.v2, image.v2, lanes::detail::MaskOf(0, 2));
        }
        lanes::Set<2>(records, _mm256_mul_ps(_mm256_loadu_ps(sources.outputs + k), before));
    }
    lanes::Set<1>(records, after);
    return {records, after, sure};
}

template <bool WriteInputs, bool FromCopy>
NEURAL_AVX2 bool UpdateRowsAvx2Body(const DenseGap& gap, const double* steps, const RowScratch& scratch) {
    const uint32_t width = gap.width, wide = width / 8 * 8, rest = width - wide;
    const RowSources sources = PrepareSources(gap.outputs, width, scratch);
    Link* const links = gap.links;
    const bool writeInputs = FromCopy || WriteInputs;
    bool unsafe = false;
    for (uint32_t j = 0; j < gap.size; ++j) {
        Link* row = links + size_t{j} * width;
        float* copy = FromCopy ? gap.weights + size_t{j} * width : nullptr;
        const double step = steps[j];
        const __m256d steps4 = _mm256_set1_pd(step);
        const __m256i bound = _mm256_set1_epi32(HighWord(RowBound(step, sources.largest)));
        // The row's last eight links, computed first and written last (see the AVX-512 build).
        const uint32_t last = width - 8;
        Group8 tail{};
        if (rest > 0) {
            tail = UpdateGroup8<WriteInputs, FromCopy>(row + last, FromCopy ? copy + last : nullptr, sources,
                                                       steps4, bound, last);
            if (!tail.sure)
                unsafe |= UpdateExactly(row + wide, FromCopy ? copy + wide : nullptr, sources.outputs + wide,
                                        step, writeInputs, rest);
        }
        for (uint32_t k = 0; k < wide; k += 8) {
            const Group8 group = UpdateGroup8<WriteInputs, FromCopy>(row + k, FromCopy ? copy + k : nullptr,
                                                                     sources, steps4, bound, k);
            if (group.sure) [[likely]] {
                lanes::Store(row + k, group.records);
                if constexpr (FromCopy)
                    _mm256_storeu_ps(copy + k, group.after);
            } else {
                unsafe |= UpdateExactly(row + k, FromCopy ? copy + k : nullptr, sources.outputs + k, step,
                                        writeInputs, 8);
            }
        }
        if (rest > 0 && tail.sure) {
            lanes::Store(row + last, tail.records);
            if constexpr (FromCopy)
                _mm256_storeu_ps(copy + last, tail.after);
        }
    }
    return unsafe;
}

// ---- AVX-512 ----

// Element q of row r of p becomes element r of row q.
[[gnu::always_inline]] NEURAL_AVX512 inline void Transpose16(__m512 (&p)[16]) {
    __m512 t[16], u[16];
    for (int i = 0; i < 8; ++i) {
        t[2 * i] = _mm512_unpacklo_ps(p[2 * i], p[2 * i + 1]);
        t[2 * i + 1] = _mm512_unpackhi_ps(p[2 * i], p[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        u[4 * i] = _mm512_shuffle_ps(t[4 * i], t[4 * i + 2], 0x44);
        u[4 * i + 1] = _mm512_shuffle_ps(t[4 * i], t[4 * i + 2], 0xEE);
        u[4 * i + 2] = _mm512_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0x44);
        u[4 * i + 3] = _mm512_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0xEE);
    }
    // Block u[4i + c] holds, in its 128-bit lane L, rows 4i to 4i + 3 at column 4L + c.
    for (int c = 0; c < 4; ++c) {
        const __m512 a0 = _mm512_shuffle_f32x4(u[c], u[4 + c], 0x44);
        const __m512 a1 = _mm512_shuffle_f32x4(u[c], u[4 + c], 0xEE);
        const __m512 b0 = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0x44);
        const __m512 b1 = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0xEE);
        p[c] = _mm512_shuffle_f32x4(a0, b0, 0x88);
        p[c + 4] = _mm512_shuffle_f32x4(a0, b0, 0xDD);
        p[c + 8] = _mm512_shuffle_f32x4(a1, b1, 0x88);
        p[c + 12] = _mm512_shuffle_f32x4(a1, b1, 0xDD);
    }
}

// Sixteen records of a row from k on, n of them (16 for a whole group).
template <bool Whole>
[[gnu::always_inline]] NEURAL_AVX512 inline lanes16::Records LoadGroup(const Link* at, uint32_t n) {
    return Whole ? lanes16::Load(at) : lanes16::LoadFirst(at, n);
}
template <bool Whole>
[[gnu::always_inline]] NEURAL_AVX512 inline void StoreGroup(Link* at, const lanes16::Records& r, uint32_t n) {
    if constexpr (Whole)
        lanes16::Store(at, r);
    else
        lanes16::StoreFirst(at, r, n);
}

// Sixteen records with the inputs as Input and the other fields 0.
[[gnu::always_inline]] NEURAL_AVX512 inline lanes16::Records InputImage16(__m512 inputs) {
    lanes16::Records image{_mm512_setzero_ps(), _mm512_setzero_ps(), _mm512_setzero_ps()};
    lanes16::Set<0>(image, inputs);
    return image;
}

// One group of sixteen sources (n of them when not whole) for the rows of a block, added to acc.
template <bool Write, From F, bool Whole>
[[gnu::always_inline]] NEURAL_AVX512 inline __m512
SumGroup(const DenseGap& gap, uint32_t j, uint32_t rowCount, uint32_t k, uint32_t n, __m512 acc) {
    const __mmask16 valid = Whole ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
    const __m512 inputs = _mm512_maskz_loadu_ps(valid, gap.outputs + k);
    const lanes16::Records image = InputImage16(inputs);
    __m512 p[16];
#pragma GCC unroll 16
    for (uint32_t r = 0; r < 16; ++r)
        p[r] = _mm512_setzero_ps();
#pragma GCC unroll 16
    for (uint32_t r = 0; r < rowCount; ++r) {
        const size_t e = size_t{j + r} * gap.width + k;
        lanes16::Records records;
        __m512 w;
        if constexpr (F == From::Copy) {
            w = _mm512_maskz_loadu_ps(valid, gap.weights + e);
        } else {
            records = LoadGroup<Whole>(gap.links + e, n);
            w = lanes16::Get<1>(records);
            if constexpr (F == From::LinksFilling)
                _mm512_mask_storeu_ps(gap.weights + e, valid, w);
        }
        p[r] = _mm512_mul_ps(inputs, w);
        if constexpr (Write) {
            if constexpr (F == From::Copy) {
                records = lanes16::Compose(image, w, p[r]);
            } else {
                lanes16::Set<0>(records, inputs);
                lanes16::Set<2>(records, p[r]);
            }
            StoreGroup<Whole>(gap.links + e, records, n);
        }
    }
    Transpose16(p);
    // The sources beyond the last add +0 to sums that are never -0: no change; they are left out anyway.
#pragma GCC unroll 16
    for (uint32_t q = 0; q < 16; ++q)
        if (Whole || q < n)
            acc = _mm512_add_ps(p[q], acc);
    return acc;
}

template <bool Write, From F> struct Avx512Sums {
    NEURAL_AVX512 static void Run(const DenseGap& gap, float* sums) {
        // A single row (a one-output layer) is a chain of dependent additions: the block's transposes would
        // only add work beside it.
        if (gap.size == 1) {
            SumRowsFrom<Write, F>(gap, sums, 0);
            return;
        }
        const uint32_t width = gap.width, wide = width / 16 * 16, rest = width - wide;
        for (uint32_t j = 0; j < gap.size; j += 16) {
            const uint32_t rowCount = std::min(16u, gap.size - j);
            __m512 acc = _mm512_setzero_ps();
            for (uint32_t k = 0; k < wide; k += 16)
                acc = SumGroup<Write, F, true>(gap, j, rowCount, k, 16, acc);
            if (rest > 0)
                acc = SumGroup<Write, F, false>(gap, j, rowCount, wide, rest, acc);
            _mm512_mask_storeu_ps(sums + j, static_cast<__mmask16>((1u << rowCount) - 1), acc);
        }
    }
};

// The lanes of eight fused sums that are sure, by the test above.
[[gnu::always_inline]] NEURAL_AVX512 inline __mmask8 SureLanes(__m512d s, __m512d bound) {
    const __m512d size =
        _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(s), _mm512_set1_epi64(INT64_MAX)));
    __mmask8 sure = _mm512_cmp_pd_mask(size, bound, _CMP_GE_OQ);
    sure = _mm512_mask_cmp_pd_mask(sure, size, _mm512_set1_pd(0x1p127), _CMP_LT_OQ);
    return _mm512_mask_test_epi64_mask(
        sure, _mm512_sub_epi64(_mm512_castpd_si512(s), _mm512_set1_epi64(MidpointOffset)),
        _mm512_set1_epi64(MidpointBits));
}

// Sixteen links of a row from source k on: their new records and weights, and the lanes that are sure.
struct Group16 {
    lanes16::Records records;
    __m512 after;
    __mmask16 sure;
};

// With a copy the weights come from it and the records are made whole from the image; else the records are
// read and changed, their Input and Product only with writeInputs.
template <bool WriteInputs, bool FromCopy>
[[gnu::always_inline]] NEURAL_AVX512 inline Group16 UpdateGroup16(const Link* at, const float* copy,
                                                                  const RowSources& sources, __m512d step,
                                                                  __m512d bound, uint32_t k) {
    lanes16::Records records;
    __m512 before;
    if constexpr (FromCopy) {
        before = _mm512_loadu_ps(copy);
    } else {
        records = lanes16::Load(at);
        before = lanes16::Get<1>(records);
    }
    const __m512d low = _mm512_fmadd_pd(step, _mm512_loadu_pd(sources.wide + k),
                                        _mm512_cvtps_pd(_mm512_castps512_ps256(before)));
    const __m512d high = _mm512_fmadd_pd(step, _mm512_loadu_pd(sources.wide + k + 8),
                                         _mm512_cvtps_pd(_mm512_extractf32x8_ps(before, 1)));
    const __mmask16 sure = _mm512_kunpackb(SureLanes(high, bound), SureLanes(low, bound));
    const __m512 after =
        _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
    if (FromCopy || WriteInputs) {
        const __m512 products = _mm512_mul_ps(_mm512_loadu_ps(sources.outputs + k), before);
        records = lanes16::Compose(lanes16::Load(sources.image + k), after, products);
    } else {
        lanes16::Set<1>(records, after);
    }
    return {records, after, sure};
}

template <bool WriteInputs, bool FromCopy>
NEURAL_AVX512 bool UpdateRowsAvx512Body(const DenseGap& gap, const double* steps, const RowScratch& scratch) {
    const uint32_t width = gap.width, wide = width / 16 * 16, rest = width - wide;
    const RowSources sources = PrepareSources(gap.outputs, width, scratch);
    Link* const links = gap.links;
    const bool writeInputs = FromCopy || WriteInputs;
    bool unsafe = false;
    for (uint32_t j = 0; j < gap.size; ++j) {
        Link* row = links + size_t{j} * width;
        float* copy = FromCopy ? gap.weights + size_t{j} * width : nullptr;
        const double step = steps[j];
        const __m512d steps8 = _mm512_set1_pd(step), bound = _mm512_set1_pd(RowBound(step, sources.largest));
        // The row's last sixteen links, computed first and written last: they overlap the group before,
        // whose lanes they write again with the same values (every lane being sure), where a masked store of
        // the few links left would hold up the next row's loads that its full width covers.
        const uint32_t last = width - 16;
        Group16 tail{};
        if (rest > 0) {
            tail = UpdateGroup16<WriteInputs, FromCopy>(row + last, FromCopy ? copy + last : nullptr, sources,
                                                        steps8, bound, last);
            if (tail.sure != 0xFFFF)
                unsafe |= UpdateExactly(row + wide, FromCopy ? copy + wide : nullptr, sources.outputs + wide,
                                        step, writeInputs, rest);
        }
        for (uint32_t k = 0; k < wide; k += 16) {
            const Group16 group = UpdateGroup16<WriteInputs, FromCopy>(row + k, FromCopy ? copy + k : nullptr,
                                                                       sources, steps8, bound, k);
            if (group.sure == 0xFFFF) [[likely]] {
                lanes16::Store(row + k, group.records);
                if constexpr (FromCopy)
                    _mm512_storeu_ps(copy + k, group.after);
            } else {
                unsafe |= UpdateExactly(row + k, FromCopy ? copy + k : nullptr, sources.outputs + k, step,
                                        writeInputs, 16);
            }
        }
        if (rest > 0 && tail.sure == 0xFFFF) {
            lanes16::Store(row + last, tail.records);
            if constexpr (FromCopy)
                _mm512_storeu_ps(copy + last, tail.after);
        }
    }
    return unsafe;
}

} // namespace

namespace detail {

void SumRowsPortable(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent) {
    Dispatch<PortableSums>(gap, sums, writeLinks, weightsCurrent);
}

void SumRowsAvx2(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent) {
    Dispatch<Avx2Sums>(gap, sums, writeLinks, weightsCurrent);
}

void SumRowsAvx512(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent) {
    Dispatch<Avx512Sums>(gap, sums, writeLinks, weightsCurrent);
}

bool UpdateRowsPortable(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                        bool weightsCurrent) {
    if (gap.weights != nullptr && weightsCurrent)
        return UpdateRowsFromCopy(gap, steps, scratch.before);
    bool unsafe = false;
    for (uint32_t j = 0; j < gap.size; ++j) {
        const UpdateRun row{
            gap.links + size_t{j} * gap.width, 1, &steps[j], 0, gap.outputs, 1, gap.width, writeInputs};
        unsafe = UpdateLinksPortable(row, scratch.before) || unsafe;
    }
    return unsafe;
}

// Rows narrower than a vector go the plain way.
bool UpdateRowsAvx2(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                    bool weightsCurrent) {
    if (gap.width < 8)
        return UpdateRowsPortable(gap, steps, writeInputs, scratch, weightsCurrent);
    if (gap.weights != nullptr && weightsCurrent)
        return UpdateRowsAvx2Body<true, true>(gap, steps, scratch);
    return writeInputs ? UpdateRowsAvx2Body<true, false>(gap, steps, scratch)
                       : UpdateRowsAvx2Body<false, false>(gap, steps, scratch);
}

bool UpdateRowsAvx512(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                      bool weightsCurrent) {
    if (gap.width < 16)
        return UpdateRowsAvx2(gap, steps, writeInputs, scratch, weightsCurrent);
    if (gap.weights != nullptr && weightsCurrent)
        return UpdateRowsAvx512Body<true, true>(gap, steps, scratch);
    return writeInputs ? UpdateRowsAvx512Body<true, false>(gap, steps, scratch)
                       : UpdateRowsAvx512Body<false, false>(gap, steps, scratch);
}

} // namespace detail

void SumRows(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent) {
    if (detail::UsesAvx512())
        detail::SumRowsAvx512(gap, sums, writeLinks, weightsCurrent);
    else if (detail::UsesAvx2())
        detail::SumRowsAvx2(gap, sums, writeLinks, weightsCurrent);
    else
        detail::SumRowsPortable(gap, sums, writeLinks, weightsCurrent);
}

bool UpdateRows(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                bool weightsCurrent) {
    if (detail::UsesAvx512())
        return detail::UpdateRowsAvx512(gap, steps, writeInputs, scratch, weightsCurrent);
    if (detail::UsesAvx2())
        return detail::UpdateRowsAvx2(gap, steps, writeInputs, scratch, weightsCurrent);
    return detail::UpdateRowsPortable(gap, steps, writeInputs, scratch, weightsCurrent);
}

} // namespace neural
