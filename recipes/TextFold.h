#pragma once
#include <string>
#include <string_view>

// A UTF-8 text folded for comparison: lower case, the accents of the Latin letters taken off, "œ" and
// "æ" spelt out, every other byte kept. Two spellings that differ only in case and accents fold alike.
std::string FoldText(std::string_view utf8);
