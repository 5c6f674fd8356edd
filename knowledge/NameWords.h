#pragma once
#include <string>
#include <string_view>
#include <vector>

// Names cut into words for comparison (UTF-8 in and out).

// The words of a name: lower case, accents taken off and ligatures spelt out ("Œuf" -> "oeuf"), cut at
// every character that is neither a letter nor a digit.
std::vector<std::string> FoldedWords(std::string_view name);
// The words that tell a spelling: FoldedWords without one-letter words and words such as "fresh",
// "frais", "freshly", "squeezed", "chilled", each plural made singular.
std::vector<std::string> SpellingWords(std::string_view name);
// The words matched against the table's aliases: SpellingWords without the small words of both
// languages ("de", "la", "of", "the"...).
std::vector<std::string> MatchWords(std::string_view name);
// The folded words joined by single spaces.
std::string FoldedText(std::string_view name);
