#pragma once
#include <optional>
#include <string>
#include <string_view>

// Why a typed name cannot be stored, or none when it can. The name is Windows-1252 bytes already;
// the caller reports names that have no Windows-1252 form itself.
enum class NameFault { Empty, HasTab, HasLineBreak, HasControl, TooLong };

// Checks a Windows-1252 name against the data files' rules (no TAB, CR or LF, no other control
// character, at most limit bytes).
std::optional<NameFault> CheckName(std::string_view name, std::size_t limit);

// Whether Windows-1252 bytes hold a control character other than TAB, CR and LF: the C0 controls, DEL,
// and the five bytes Windows-1252 leaves undefined (which stand for C1 controls). A terminal would obey
// them (ESC begins its commands) rather than show them.
bool HasControlCharacter(std::string_view bytes);

// Text of a file (UTF-8) as a message may show it: each control character (C0, DEL, C1), which a terminal
// would obey, written as \xNN instead.
std::string VisibleText(std::string_view utf8);
