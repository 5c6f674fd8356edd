#include "neural/Sigmoid.h"

#include "neural/FloatError.h"

namespace neural {

namespace {

// Raises the floating-point error when v does not round to a finite float.
void CheckFitsFloat(long double v) {
    if (std::isnan(v))
        throw FloatError(FloatError::Kind::Invalid);
    if (std::fabs(v) >= static_cast<long double>(FloatOverflowThreshold))
        throw FloatError(FloatError::Kind::Overflow);
}

} // namespace

long double ExtendedActivation(float gain, float x) {
    // The product of two floats is exact in double.
    const double e = std::exp(static_cast<double>(gain) * static_cast<double>(x));
    CheckFitsFloat(static_cast<long double>(e));
    const long double rounded = static_cast<long double>(static_cast<float>(e));
    return (rounded - 1.0L) / (rounded + 1.0L);
}

long double ExtendedDerivative(float gain, float x) {
    const long double product = static_cast<long double>(gain) * static_cast<long double>(x);
    CheckFitsFloat(product);
    const double y = static_cast<double>(static_cast<float>(product));
    const long double d =
        static_cast<long double>(std::exp(y)) + static_cast<long double>(std::exp(-y)) + 2.0L;
    CheckFitsFloat(d);
    return 2.0L * static_cast<long double>(gain) / d;
}

} // namespace neural
