#pragma once
// GCC 12 takes the self-initialised placeholder vectors inside its own AVX-512 intrinsics for uninitialised
// values once they are inlined (its bug 105593, mended in GCC 13); the warning points into its header.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <array>
#include <cstdint>

// Sixteen consecutive records of three floats (Link, Neuron) are three 512-bit vectors; one field of the
// sixteen records is a vector of sixteen floats, taken out with two permutations across the vectors and put
// back with one masked permutation per vector. Element i's field f is float 3i + f of the 48. For the
// AVX-512 builds only.
#include "neural/SigmoidBatch.h"

#define NEURAL_AVX512 NEURAL_TARGET_AVX512

namespace neural::lanes16 {

// The three vectors of sixteen records.
struct Records {
    __m512 v0, v1, v2;
};

namespace detail {

// Indices of field f of the sixteen elements in the first 32 floats (v0 then v1), and in v2.
constexpr std::array<int32_t, 16> FromFirstTwo(int field) {
    std::array<int32_t, 16> index{};
    for (int i = 0; i < 16; ++i)
        index[i] = 3 * i + field < 32 ? 3 * i + field : 0;
    return index;
}
constexpr std::array<int32_t, 16> FromLast(int field) {
    std::array<int32_t, 16> index{};
    for (int i = 0; i < 16; ++i)
        index[i] = 3 * i + field >= 32 ? 3 * i + field - 32 : 0;
    return index;
}
constexpr uint32_t LastMask(int field) {
    uint32_t mask = 0;
    for (int i = 0; i < 16; ++i)
        if (3 * i + field >= 32)
            mask |= 1u << i;
    return mask;
}
// For vector v, the element whose field f each lane holds, and the mask of those lanes.
constexpr std::array<int32_t, 16> ToLanes(int field, int v) {
    std::array<int32_t, 16> index{};
    for (int l = 0; l < 16; ++l) {
        const int at = 16 * v + l;
        index[l] = at % 3 == field ? at / 3 : 0;
    }
    return index;
}
constexpr uint32_t LaneMask(int field, int v) {
    uint32_t mask = 0;
    for (int l = 0; l < 16; ++l)
        if ((16 * v + l) % 3 == field)
            mask |= 1u << l;
    return mask;
}
// For vector v, where each lane takes its value from the 32 floats of two field vectors, fields a then b
// (a lane of the third field takes 0, to be replaced).
constexpr std::array<int32_t, 16> FromTwoFields(int a, int b, int v) {
    std::array<int32_t, 16> index{};
    for (int l = 0; l < 16; ++l) {
        const int at = 16 * v + l;
        index[l] = at % 3 == a ? at / 3 : at % 3 == b ? 16 + at / 3 : 0;
    }
    return index;
}

NEURAL_AVX512 inline __m512i Vector(const std::array<int32_t, 16>& i) {
    return _mm512_setr_epi32(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11], i[12],
                             i[13], i[14], i[15]);
}

} // namespace detail

// The sixteen records starting at p (48 floats, any alignment).
[[gnu::always_inline]] NEURAL_AVX512 inline Records Load(const void* p) {
    const float* f = static_cast<const float*>(p);
    return {_mm512_loadu_ps(f), _mm512_loadu_ps(f + 16), _mm512_loadu_ps(f + 32)};
}

[[gnu::always_inline]] NEURAL_AVX512 inline void Store(void* p, const Records& r) {
    float* f = static_cast<float*>(p);
    _mm512_storeu_ps(f, r.v0);
    _mm512_storeu_ps(f + 16, r.v1);
    _mm512_storeu_ps(f + 32, r.v2);
}

// The first n records (n < 16) at p, the floats beyond them 0 and not read; and their stores.
[[gnu::always_inline]] NEURAL_AVX512 inline Records LoadFirst(const void* p, uint32_t n) {
    const float* f = static_cast<const float*>(p);
    const uint64_t floats = uint64_t{3} * n;
    const uint64_t all = (uint64_t{1} << floats) - 1;
    return {_mm512_maskz_loadu_ps(static_cast<__mmask16>(all), f),
            _mm512_maskz_loadu_ps(static_cast<__mmask16>(all >> 16), f + 16),
            _mm512_maskz_loadu_ps(static_cast<__mmask16>(all >> 32), f + 32)};
}

[[gnu::always_inline]] NEURAL_AVX512 inline void StoreFirst(void* p, const Records& r, uint32_t n) {
    float* f = static_cast<float*>(p);
    const uint64_t floats = uint64_t{3} * n;
    const uint64_t all = (uint64_t{1} << floats) - 1;
    _mm512_mask_storeu_ps(f, static_cast<__mmask16>(all), r.v0);
    _mm512_mask_storeu_ps(f + 16, static_cast<__mmask16>(all >> 16), r.v1);
    _mm512_mask_storeu_ps(f + 32, static_cast<__mmask16>(all >> 32), r.v2);
}

namespace detail {
// The second step of Get: lane i keeps element i of the first step, or takes its float from v2.
constexpr std::array<int32_t, 16> WithLast(int field) {
    std::array<int32_t, 16> index{};
    for (int i = 0; i < 16; ++i)
        index[i] = 3 * i + field < 32 ? i : 16 + 3 * i + field - 32;
    return index;
}
} // namespace detail

// Field f of the sixteen records, element i in lane i: two permutations across two vectors each.
template <int Field> [[gnu::always_inline]] NEURAL_AVX512 inline __m512 Get(const Records& r) {
    const __m512 firstTwo = _mm512_permutex2var_ps(r.v0, detail::Vector(detail::FromFirstTwo(Field)), r.v1);
    return _mm512_permutex2var_ps(firstTwo, detail::Vector(detail::WithLast(Field)), r.v2);
}

// Sets field f of the sixteen records to x, element i from lane i; the other fields keep their bits.
template <int Field> [[gnu::always_inline]] NEURAL_AVX512 inline void Set(Records& r, __m512 x) {
    r.v0 = _mm512_mask_permutexvar_ps(r.v0, static_cast<__mmask16>(detail::LaneMask(Field, 0)),
                                      detail::Vector(detail::ToLanes(Field, 0)), x);
    r.v1 = _mm512_mask_permutexvar_ps(r.v1, static_cast<__mmask16>(detail::LaneMask(Field, 1)),
                                      detail::Vector(detail::ToLanes(Field, 1)), x);
    r.v2 = _mm512_mask_permutexvar_ps(r.v2, static_cast<__mmask16>(detail::LaneMask(Field, 2)),
                                      detail::Vector(detail::ToLanes(Field, 2)), x);
}

namespace detail {
// All ones in the lanes of vector v that hold field f.
NEURAL_AVX512 inline __m512i FieldLanes(int field, int v) {
    const uint32_t mask = LaneMask(field, v);
    return _mm512_maskz_set1_epi32(static_cast<__mmask16>(mask), -1);
}

template <int V>
[[gnu::always_inline]] NEURAL_AVX512 inline __m512 ComposeOne(__m512 field1, __m512 field2, __m512 image) {
    const __m512i pair =
        _mm512_castps_si512(_mm512_permutex2var_ps(field1, Vector(FromTwoFields(1, 2, V)), field2));
    // Bit by bit: the image where the lane holds field 0, else the pair (0xD8 is "c ? b : a").
    return _mm512_castsi512_ps(
        _mm512_ternarylogic_epi32(pair, _mm512_castps_si512(image), FieldLanes(0, V), 0xD8));
}
} // namespace detail

// Sixteen records made of fields 1 and 2 (element i from lane i of each) and field 0 taken from the records
// of image.
[[gnu::always_inline]] NEURAL_AVX512 inline Records Compose(const Records& image, __m512 field1,
                                                            __m512 field2) {
    return {detail::ComposeOne<0>(field1, field2, image.v0), detail::ComposeOne<1>(field1, field2, image.v1),
            detail::ComposeOne<2>(field1, field2, image.v2)};
}

} // namespace neural::lanes16
