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
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F || b == 0x81 || b == 0x8D ||
            b == 0x8F || b == 0x90 || b == 0x9D) {
            return true;
        }
    }
    return false;
}
