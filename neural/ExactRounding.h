#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

// Double-precision forms of the network's extended-precision steps, each with a cheap test of whether its
// double result could round to a different float than the extended one; only then is the step redone in
// extended precision. The forms are exact: same float for every input.
namespace neural {

// Exponent field of a double, sign dropped.
inline uint64_t ExponentField(double v) {
    return std::bit_cast<uint64_t>(v) << 1 >> 53;
}

// True when the double v lies within slack units of its last place of a midpoint between two floats, or its
// magnitude is outside [2^-126, 2^(top + 1)) (zero, subnormal float results, overflow, infinities, NaN): then
// rounding it to float could land elsewhere than rounding a value that close to it. Within v's binade the
// distance to the nearest midpoint is measured on the 29 bits a float drops (a midpoint leaves only the top
// one set); across a binade boundary the true distance is larger, so the test errs on the safe side.
inline bool MayRoundApart(double v, uint64_t slack, uint64_t top = 127) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const uint64_t outOfRange = (bits << 1 >> 53) - (1023 - 126) > 126 + top;
    const uint64_t nearMidpoint =
        ((bits - ((uint64_t{1} << 28) - slack)) & ((uint64_t{1} << 29) - 1)) <= 2 * slack;
    return (outOfRange | nearMidpoint) != 0;
}

// a × b + c rounded once to float, the sum carried in extended precision. The product of two floats is exact
// in double and in extended; the one rounding of the sum to double or extended can only change the float when
// the double lands exactly on a midpoint (or out of the normal range).
inline float MultiplyAdd(float a, float b, float c) {
    const double v = static_cast<double>(a) * static_cast<double>(b) + static_cast<double>(c);
    if (MayRoundApart(v, 0)) [[unlikely]]
        return static_cast<float>(static_cast<long double>(a) * static_cast<long double>(b) +
                                  static_cast<long double>(c));
    return static_cast<float>(v);
}

// (step × output) + weight rounded once to float, both operations carried in extended precision; step is a
// product of two floats (exact in double). The double chain differs from the extended one by less than
// 2 + 2^(d + 1) units of the sum's last place, d being how many binades the product lies above the sum: at
// most 130 units while d is at most 6; beyond that, within 512 units of a midpoint, or out of [2^-126,
// 2^127), extended precision decides. Sets unsafe when the new weight is infinite, NaN or -0, which only the
// extended branch can produce.
inline float UpdateWeight(double step, float output, float weight, bool& unsafe) {
    const double product = step * static_cast<double>(output);
    const double sum = product + static_cast<double>(weight);
    if (ExponentField(product) > ExponentField(sum) + 6 || MayRoundApart(sum, 512, 126)) [[unlikely]] {
        const float result =
            static_cast<float>(static_cast<long double>(step) * static_cast<long double>(output) +
                               static_cast<long double>(weight));
        const uint32_t bits = std::bit_cast<uint32_t>(result);
        unsafe = unsafe || (bits & 0x7F800000u) == 0x7F800000u || bits == 0x80000000u;
        return result;
    }
    return static_cast<float>(sum);
}

// The test of UpdateWeight on its double forms product and sum, or one that fails on even fewer of them: 1
// when extended precision must decide, else 0. |product| <= 64 |sum| keeps the product within 6 binades
// above the sum, and the sum's range is compared as doubles (NaN fails both comparisons). Written without a
// branch and on 64-bit lanes throughout, so that loops over a column vectorise into a few instructions.
[[gnu::always_inline]] inline int64_t UpdateMayRoundApart(double product, double sum) {
    const double sumSize = std::fabs(sum);
    const uint64_t bits = std::bit_cast<uint64_t>(sum);
    const int64_t low =
        static_cast<int64_t>((bits - ((uint64_t{1} << 28) - 512)) & ((uint64_t{1} << 29) - 1));
    const bool fine =
        (sumSize >= 0x1p-126) & (sumSize < 0x1p127) & (std::fabs(product) <= sumSize * 64.0) & (low > 1024);
    return static_cast<int64_t>(!fine);
}

} // namespace neural
