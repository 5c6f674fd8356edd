#pragma once
#include <bit>
#include <cstdint>

// Double-precision forms of the network's extended-precision steps, each with a cheap test of whether its
// double result could round to a different float than the extended one; only then is the step redone in
// extended precision. The forms are exact: same float for every input.
namespace neural {

// True when rounding the double v to float could land elsewhere than rounding a value within slack units of
// v's last place: v lies that close to a midpoint between two floats, or outside the normal float range
// (zero, subnormal results, overflow, infinities, not-a-number).
inline bool MayRoundApart(double v, uint64_t slack) {
    const uint64_t bits = std::bit_cast<uint64_t>(v) & ~(uint64_t{1} << 63);
    const uint64_t exponent = bits >> 52;
    if (exponent < 1023 - 126 || exponent > 1023 + 127)
        return true;
    // The 29 bits a float drops; a midpoint between two floats leaves exactly the top one set.
    const uint64_t low = bits & ((uint64_t{1} << 29) - 1);
    constexpr uint64_t midpoint = uint64_t{1} << 28;
    const uint64_t distance = low > midpoint ? low - midpoint : midpoint - low;
    return distance <= slack;
}

// a × b + c rounded once to float, the sum carried in extended precision. The product of two floats is exact
// in double and in extended; the one rounding of the sum to double or extended can only change the float when
// the double lands exactly on a midpoint (or out of the normal range).
inline float MultiplyAdd(float a, float b, float c) {
    const double v = static_cast<double>(a) * static_cast<double>(b) + static_cast<double>(c);
    if (MayRoundApart(v, 0)) [[unlikely]]
        return static_cast<float>(static_cast<long double>(a) * static_cast<long double>(b) + c);
    return static_cast<float>(v);
}

// (step × output) + weight rounded once to float, both operations carried in extended precision; step is a
// product of two floats (exact in double). The double chain differs from the extended one by less than
// 2 + 2^(d + 1) units of the sum's last place, d being how many binades the product lies above the sum.
inline float UpdateWeight(double step, float output, float weight) {
    const double product = step * static_cast<double>(output);
    const double sum = product + static_cast<double>(weight);
    const int productExponent = static_cast<int>((std::bit_cast<uint64_t>(product) >> 52) & 0x7FF);
    const int sumExponent = static_cast<int>((std::bit_cast<uint64_t>(sum) >> 52) & 0x7FF);
    const int above = productExponent - sumExponent;
    if (above > 20 || MayRoundApart(sum, uint64_t{8} << (above > 0 ? above : 0))) [[unlikely]]
        return static_cast<float>(static_cast<long double>(step) * output + weight);
    return static_cast<float>(sum);
}

} // namespace neural
