#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// A name typed into an editor, checked for the data files: either its Windows-1252 bytes, or the
// French message (UTF-8) that says why it cannot be stored.
struct TypedName {
    // The name as Windows-1252 bytes; meaningful only when error is empty.
    std::string bytes;
    // Why the name is refused; empty when it is accepted.
    std::string error;
};

// Converts a non-empty UTF-8 name to Windows-1252 and checks it against the data files' rules: every
// character must have a Windows-1252 form, no TAB or line break, at most limit characters.
TypedName CheckTypedName(std::string_view utf8, std::size_t limit);
