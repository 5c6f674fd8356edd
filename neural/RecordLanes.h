#pragma once
#include <immintrin.h>

#include <array>
#include <cstdint>

// Eight consecutive records of three floats (Link, Neuron) are three 256-bit vectors; one field of the eight
// records is a vector of eight floats, taken out with two blends and a permutation and put back with a
// permutation and three blends. Element i's field f is float 3i + f of the 24; as 3 is prime to 8, the eight
// elements of a field sit in eight different lanes across the three vectors. For the AVX2 builds only.
namespace neural::lanes {

// The three vectors of eight records.
struct Records {
    __m256 v0, v1, v2;
};

namespace detail {

// Lane holding element i's field f, and the vector (0 to 2) it lies in.
constexpr int LaneOf(int field, int i) {
    return (3 * i + field) % 8;
}
constexpr int VectorOf(int field, int i) {
    return (3 * i + field) / 8;
}
// Blend mask of the lanes that vector v holds of field f.
constexpr int MaskOf(int field, int v) {
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        if (VectorOf(field, i) == v)
            mask |= 1 << LaneOf(field, i);
    return mask;
}
// Permutation from the blended lanes to element order, and back.
constexpr std::array<int32_t, 8> ToElements(int field) {
    std::array<int32_t, 8> index{};
    for (int i = 0; i < 8; ++i)
        index[i] = LaneOf(field, i);
    return index;
}
constexpr std::array<int32_t, 8> ToLanes(int field) {
    std::array<int32_t, 8> index{};
    for (int i = 0; i < 8; ++i)
        index[LaneOf(field, i)] = i;
    return index;
}

template <int Field>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i Indices(bool toElements) {
    constexpr std::array<int32_t, 8> e = ToElements(Field), l = ToLanes(Field);
    return toElements ? _mm256_setr_epi32(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7])
                      : _mm256_setr_epi32(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
}

} // namespace detail

// The eight records starting at p (24 floats, any alignment).
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Records Load(const void* p) {
    const float* f = static_cast<const float*>(p);
    return {_mm256_loadu_ps(f), _mm256_loadu_ps(f + 8), _mm256_loadu_ps(f + 16)};
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void Store(void* p, const Records& r) {
    float* f = static_cast<float*>(p);
    _mm256_storeu_ps(f, r.v0);
    _mm256_storeu_ps(f + 8, r.v1);
    _mm256_storeu_ps(f + 16, r.v2);
}

// Field f of the eight records, element i in lane i.
template <int Field>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 Get(const Records& r) {
    const __m256 mixed = _mm256_blend_ps(_mm256_blend_ps(r.v0, r.v1, detail::MaskOf(Field, 1)), r.v2,
                                         detail::MaskOf(Field, 2));
    return _mm256_permutevar8x32_ps(mixed, detail::Indices<Field>(true));
}

// Sets field f of the eight records to x, element i from lane i; the other fields keep their bits.
template <int Field>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void Set(Records& r, __m256 x) {
    const __m256 spread = _mm256_permutevar8x32_ps(x, detail::Indices<Field>(false));
    r.v0 = _mm256_blend_ps(r.v0, spread, detail::MaskOf(Field, 0));
    r.v1 = _mm256_blend_ps(r.v1, spread, detail::MaskOf(Field, 1));
    r.v2 = _mm256_blend_ps(r.v2, spread, detail::MaskOf(Field, 2));
}

} // namespace neural::lanes
