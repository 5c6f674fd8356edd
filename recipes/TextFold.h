#pragma once
#include <string>
#include <string_view>
#include <vector>

// A UTF-8 text folded for comparison: lower case, the accents of the Latin letters taken off, "œ" and
// "æ" spelt out, every other byte kept. Two spellings that differ only in case and accents fold alike.
std::string FoldText(std::string_view utf8);

// The words of a folded text: runs of letters and digits, everything else a separator.
std::vector<std::string> FoldedWords(std::string_view utf8);
