#pragma once
#include <optional>
#include <string>
#include <string_view>

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to U+0081 etc.
std::string Windows1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252 bytes; none when a character has no Windows-1252 form or the UTF-8 is invalid.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);
