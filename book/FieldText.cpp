#include "book/FieldText.h"

#include <charconv>
#include <system_error>

void AppendInteger(std::string& out, int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendRating(std::string& out, float value) {
    // Fixed notation of the exact binary value, rounded to six decimals like printf; a float's
    // largest value needs 39 digits before the point.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

namespace {

// Reads one number with from_chars after the spaces and the plus sign that from_chars does not take.
template <typename T, typename... Format>
FieldRead ReadNumber(std::string_view text, std::size_t& pos, T& value, Format... format) {
    std::size_t start = pos;
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    if (start < text.size() && text[start] == '+') {
        ++start;
        // "+-1" is no number: from_chars would take the minus sign after the plus sign.
        if (start < text.size() && text[start] == '-') {
            return FieldRead::NotNumber;
        }
    }
    if (start >= text.size()) {
        return FieldRead::Missing;
    }
    T parsed{};
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(text.data() + start, last, parsed, format...);
    if (result.ec == std::errc::invalid_argument) {
        return FieldRead::NotNumber;
    }
    if (result.ec == std::errc::result_out_of_range) {
        return FieldRead::OutOfRange;
    }
    value = parsed;
    pos = static_cast<std::size_t>(result.ptr - text.data());
    return FieldRead::Ok;
}

} // namespace

FieldRead ReadInteger(std::string_view text, std::size_t& pos, int32_t& value) {
    return ReadNumber(text, pos, value);
}

FieldRead ReadRating(std::string_view text, std::size_t& pos, float& value) {
    return ReadNumber(text, pos, value, std::chars_format::general);
}

std::string TextModeRead(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        text += bytes[i];
    }
    return text;
}
