#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A text typed into a number field that holds no whole number; what() is the French message (UTF-8).
class WholeNumberError : public std::runtime_error {
public:
    // Builds "'text' n'est pas une valeur entière correcte" for the given field text.
    explicit WholeNumberError(std::string_view text);
};

// Reads a whole number the way the platform's conversion does: optional leading spaces, an optional
// sign, one or more decimal digits and nothing after them, within the 32-bit signed range.
// Throws WholeNumberError otherwise.
int32_t ParseWholeNumber(std::string_view text);
