#pragma once
#include <optional>
#include <string>
#include <string_view>

// Why a typed name cannot be stored, or none when it can. The name is Windows-1252 bytes already;
// the caller reports names that have no Windows-1252 form itself.
enum class NameFault { Empty, HasTab, HasLineBreak, TooLong };

// Checks a Windows-1252 name against the data files' rules (no TAB, CR or LF, at most limit bytes).
std::optional<NameFault> CheckName(std::string_view name, std::size_t limit);
