#pragma once
#include "book/Catalogue.h"
#include "learning/MixScorer.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file of mixes to predict, in UTF-8 JSON: {"cocktails": [{"name": s, "lines": [{"id": n, "share": s} or
// {"ingredient": name, "share": s}, ...]}, ...]}. An ingredient is found as an import finds it: by its Id
// (the first catalogue entry of that Id) or by exactly its name (the first entry of that name, in
// catalogue order); two lines of one ingredient pour their shares together.

// One mix of the file: its name (UTF-8, as written) and its lines against the catalogue.
struct NamedMix {
    std::string name;
    Mix mix;
};

// The file's mixes in its order, or why it is refused (French, UTF-8, naming the cocktail): not JSON, not
// of that form, a cocktail without lines, an Id or a name the catalogue lacks, a share that is not a whole
// number from 0 to 100 (or lines of one ingredient above 100 together).
struct MixFileRead {
    std::vector<NamedMix> mixes;
    std::optional<std::string> refusal;
};
MixFileRead ReadMixFile(std::string_view bytes, const IngredientCatalogue& catalogue);
