/*
 * Checks names before they are stored and makes text fit to show in a message. CheckName returns
 * the first fault it meets, so a name both too long and holding a TAB is reported for the TAB.
 */
#include "book/Names.h"

std::optional<NameFault> CheckName(std::string_view name, std::size_t limit) {
    if (name.empty()) {
        return NameFault::Empty;
    }
    if (name.find('\t') != std::string_view::npos) {
        return NameFault::HasTab;
    }
    if (name.find_first_of("\r\n") != std::string_view::npos) {
        return NameFault::HasLineBreak;
    }
    if (HasControlCharacter(name)) {
        return NameFault::HasControl;
    }
    if (name.size() > limit) {
        return NameFault::TooLong;
    }
    return std::nullopt;
}

bool HasControlCharacter(std::string_view bytes) {
    for (const char c : bytes) {
        // Where char is signed, 0xE9 would be -23 and pass for a control below 0x20; the unsigned
        // value avoids that.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F || b == 0x81 || b == 0x8D ||
            b == 0x8F || b == 0x90 || b == 0x9D) {
            return true;
        }
    }
    return false;
}

std::string VisibleText(std::string_view utf8) {
    std::string shown;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // C1 controls are U+0080 to U+009F: 0xC2 then 0x80 to 0x9F.
        const bool c1 = b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (b < 0x20 || b == 0x7F || c1) {
            // For a C1 control, ++i also consumes the 0xC2, so U+0085 is shown as \x85. ESC (0x1B)
            // gives \x1B.
            const unsigned code = c1 ? static_cast<unsigned char>(utf8[++i]) : b;
            constexpr const char* kHex = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[code >> 4];
            shown += kHex[code & 0xF];
        } else {
            shown += utf8[i];
        }
    }
    return shown;
}
