/*
 * Tests a name's bytes in a fixed order and reports the first fault found: an overlong name that
 * holds a TAB gives HasTab.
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
    if (name.size() > limit) {
        return NameFault::TooLong;
    }
    return std::nullopt;
}
