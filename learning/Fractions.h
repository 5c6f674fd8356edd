#pragma once
#include <cstdint>

// The 32-bit float nearest to count / 100: a share in whole percent, or a slider position, as a fraction.
float Hundredths(int32_t count);
// The 32-bit float nearest to count / 10: a number of tenths as a fraction.
float Tenths(int32_t count);
// A fraction in whole percent: fraction × 100 rounded to the nearest whole number (ties to even).
int32_t WholePercent(float fraction);
