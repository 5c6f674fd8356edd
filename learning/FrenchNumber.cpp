/*
 * Writes a number through std::to_chars, which ignores the locale, then turns the point into a
 * comma.
 */
#include "learning/FrenchNumber.h"

#include <algorithm>
#include <charconv>

std::string FrenchDecimal(double value, int decimals) {
    // The largest double has 309 digits before the point, so a sign, the point and up to 89
    // decimals fit.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string written(text, result.ptr);
    std::replace(written.begin(), written.end(), '.', ',');
    return written;
}
