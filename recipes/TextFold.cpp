/*
 * Folds UTF-8 text byte by byte: ASCII is lowered, two-byte letters go through a table, and
 * everything else is copied as it stands.
 */
#include "recipes/TextFold.h"

#include <cctype>
#include <cstdint>

namespace {

// The folded form of a code point from U+00C0 to U+017F, or null when it has none here.
const char* FoldLatin(uint32_t c) {
    // U+00C0 to U+00FF.
    static const char* const latin1[64] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
        "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
        "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y"};
    // Multiplication and division signs hold null here, so they stay unfolded.
    if (c >= 0xC0 && c <= 0xFF) return latin1[c - 0xC0];
    switch (c) {
    case 0x152: case 0x153: return "oe";
    case 0x160: case 0x161: return "s";
    case 0x17D: case 0x17E: return "z";
    case 0x178: return "y";
    default: return nullptr;
    }
}

} // namespace

std::string FoldText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(std::tolower(byte));
            ++i;
            continue;
        }
        // The lead byte gives the length; a stray continuation byte counts as 1.
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end is copied one byte at a time, so nothing is read past the
        // text.
        if (i + length > utf8.size()) length = 1;
        if (length == 2) {
            // "É" is C3 89: (3 << 6) | 9 = 0xC9, table entry 9, "e".
            const uint32_t code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            if (const char* folded = FoldLatin(code)) {
                out += folded;
                i += 2;
                continue;
            }
        }
        out.append(utf8.substr(i, length));
        i += length;
    }
    return out;
}
