#pragma once
#include "book/DataFormat.h"
#include "knowledge/IngredientKnowledge.h"
#include <string>
#include <string_view>
#include <vector>

// familles.txt as bytes (UTF-8), with no file access: one line per corrected catalogue entry, its Id, family,
// kind and strength in % vol separated by TABs (the strength empty when none).

// Name of the corrections' file, beside the data files.
inline constexpr const char* kFamiliesFile = "familles.txt";

// The corrections read from familles.txt and the problems met.
struct FamiliesRead {
    FamilyCorrections corrections;
    std::vector<ParseProblem> problems;
};

// Reads familles.txt: lines end with LF or CR LF, blank lines are ignored, spaces around a field are
// allowed, the strength takes a point or a comma. A line that is not one valid correction (fields, Id,
// empty family or one with a control character, kind, strength outside 0 to 100, an Id corrected twice,
// text that is not UTF-8) is left out with a problem and reading goes on.
FamiliesRead ParseFamilies(std::string_view bytes);
// familles.txt for the corrections: by ascending Id, each line ended by CR LF as the data files end theirs;
// control characters of a family become spaces, and a correction whose family is then blank is left out.
std::string FormatFamilies(const FamilyCorrections& corrections);
