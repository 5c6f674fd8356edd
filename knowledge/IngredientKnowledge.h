#pragma once
#include "knowledge/IngredientFacts.h"
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IngredientCatalogue;
class CocktailBook;

// One entry of the ingredient table shipped with the program.
struct KnownIngredient {
    // French name (UTF-8), as the program shows it.
    std::string frenchName;
    // English names, usual spellings and brand names (UTF-8).
    std::vector<std::string> aliases;
    // French name of what can stand for it (UTF-8).
    std::string family;
    IngredientKind kind = IngredientKind::Other;
    // Typical strength in % vol.
    double abv = 0;
};

// The ingredient table and the table of classic pairings of families, loaded once.
class IngredientKnowledge {
public:
    // A table from the bytes of its files (UTF-8); throws std::runtime_error with a French message
    // naming the line of the first bad one.
    static IngredientKnowledge FromText(std::string_view ingredients, std::string_view pairings);
    // The table shipped with the program: read once, at the first call, from the installed data folder
    // or, for a program run from its build tree, from the source tree.
    static const IngredientKnowledge& Shipped();

    // The table entry a catalogue name (UTF-8) stands for, or nullptr: case, accents, punctuation,
    // plurals and words such as "fresh" ignored, then the longest alias contained in the name.
    const KnownIngredient* Match(std::string_view name) const;
    // Whether two families go together in the table of classic pairings (either order).
    bool ClassicPair(std::string_view familyA, std::string_view familyB) const;
    // Every entry, in table order.
    const std::vector<KnownIngredient>& Entries() const { return entries_; }
    // Every family of the table, each once, sorted.
    std::vector<std::string> Families() const;

private:
    std::vector<KnownIngredient> entries_;
    std::set<std::pair<std::string, std::string>> pairs_;
    // Private index for Match (normalised alias -> entry).
    std::map<std::string, std::size_t> aliasIndex_;
};

// A name folded for comparison (UTF-8 in and out): lower case, accents and punctuation taken off,
// plurals and words such as "fresh", "frais", "freshly squeezed", "chilled" dropped. Two names with the
// same key are the same spelling.
std::string SpellingKey(std::string_view name);

// Whether every word of a search text (UTF-8) is found, accents and case ignored, in the catalogue name
// (UTF-8) or in the French name, aliases or family of the entry it stands for.
bool MatchesSearch(const IngredientKnowledge& knowledge, std::string_view name, std::string_view text);

// One correction of the user's, kept in familles.txt.
struct FamilyCorrection {
    std::string family;
    IngredientKind kind = IngredientKind::Other;
    std::optional<double> abv;
    friend bool operator==(const FamilyCorrection&, const FamilyCorrection&) = default;
};

// The user's corrections, by ingredient Id.
using FamilyCorrections = std::map<int32_t, FamilyCorrection>;

// The facts of every catalogue position: the user's correction where there is one, else the table's
// entry, else a family suggested from the book (see SuggestFamily).
CatalogueFacts DescribeCatalogue(const IngredientKnowledge& knowledge, const IngredientCatalogue& catalogue,
                                 const CocktailBook& book, const FamilyCorrections& corrections);
