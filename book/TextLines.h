#pragma once
#include <functional>
#include <string_view>

// Calls each with every line of a text file's bytes and its number from 1. A line ends with LF or
// CR LF (neither is part of it); the last line may end without LF; an empty file has no line.
void ForEachLine(std::string_view bytes, const std::function<void(int line, std::string_view text)>& each);
