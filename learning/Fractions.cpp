#include "learning/Fractions.h"

#include <cmath>

// The products are formed in extended precision with the extended constants, then rounded once to a
// 32-bit float; for whole counts this gives the float nearest to the exact quotient.
float Hundredths(int32_t count) {
    return static_cast<float>(static_cast<long double>(count) * 0.01L);
}

float Tenths(int32_t count) {
    return static_cast<float>(static_cast<long double>(count) * 0.1L);
}

int32_t WholePercent(float fraction) {
    return static_cast<int32_t>(std::llrint(static_cast<long double>(fraction) * 100.0L));
}
