#include "ui/WholeNumber.h"
#include <string>

namespace {

std::string WholeNumberMessage(std::string_view text) {
    std::string message(1, '\'');
    message.append(text);
    message.append("' n'est pas une valeur entière correcte");
    return message;
}

} // namespace

WholeNumberError::WholeNumberError(std::string_view text) : std::runtime_error(WholeNumberMessage(text)) {}

int32_t ParseWholeNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        throw WholeNumberError(text);
    }
    // Accumulate the magnitude in 64 bits; stop as soon as it leaves the 32-bit range.
    const int64_t limit = negative ? INT64_C(2147483648) : INT64_C(2147483647);
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            throw WholeNumberError(text);
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            throw WholeNumberError(text);
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
