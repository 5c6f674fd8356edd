#pragma once
#include "neural/ExactRounding.h"

#include <cmath>

namespace neural {

// Smallest double that rounds to an infinite float: the midpoint between FLT_MAX and 2^128.
inline constexpr double FloatOverflowThreshold = 0x1.ffffffp127;

// The bipolar sigmoid (e - 1) / (e + 1), e = exp(gain x) rounded to float, in extended precision.
// Raises the floating-point error when e does not fit a float or x is not a number.
long double ExtendedActivation(float gain, float x);

// The sigmoid's derivative 2 gain / (exp(y) + exp(-y) + 2), y = gain x rounded to float, in extended
// precision. Raises the floating-point error when y or the denominator does not fit a float.
long double ExtendedDerivative(float gain, float x);

// ExtendedActivation rounded to float, computed in double: (e - 1) / (e + 1) in double rounds to the same
// float as in extended precision for every float e (checked over all of them). Also hands back
// exp(gain x), which the derivative of the same sum reuses when gain is 1.
inline float FastActivation(float gain, float x, double& expOfProduct) {
    const double e = std::exp(static_cast<double>(gain) * static_cast<double>(x));
    expOfProduct = e;
    if (!(e < FloatOverflowThreshold)) [[unlikely]]
        return static_cast<float>(ExtendedActivation(gain, x));
    const double rounded = static_cast<double>(static_cast<float>(e));
    return static_cast<float>((rounded - 1.0) / (rounded + 1.0));
}

// ExtendedDerivative(1, x) rounded to float, from expOfX = exp(x). With E = exp(x) and exp(-x) taken as
// 1 / E, 2 / (E + 1/E + 2) is 2E / (E + 1)^2: within a few units of the double's last place of the exact
// form's quotient, so unless it lies that close to a midpoint between two floats it rounds to the same
// float (checked over all floats); otherwise, and where the denominator may not fit a float, the exact form
// decides.
inline float FastDerivativeGainOne(float x, double expOfX) {
    if (!(expOfX > 0x1p-126 && expOfX < 0x1p126)) [[unlikely]]
        return static_cast<float>(ExtendedDerivative(1.0f, x));
    const double onePlus = expOfX + 1.0;
    const double result = 2.0 * expOfX / (onePlus * onePlus);
    if (MayRoundApart(result, 64)) [[unlikely]]
        return static_cast<float>(ExtendedDerivative(1.0f, x));
    return static_cast<float>(result);
}

} // namespace neural
