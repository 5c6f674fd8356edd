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

    // Every classic pairing (each family pair once, the smaller name first).
    const std::set<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }
    // Where Shipped() reads the table: the folder of the installed data beside the running program, else
    // the installed prefix's, else the source tree's; empty when none holds both files.
    static std::filesystem::path ShippedFolder();

private:
    // One alias as Match compares it: its words (see MatchWords) and the entry it names.
    struct Alias {
        std::vector<std::string> words;
        std::size_t length = 0;
        std::size_t entry = 0;
    };
    // The best entry for the words of one alternative of a name, or nullptr.
    const KnownIngredient* BestMatch(const std::vector<std::string>& words) const;

    std::vector<KnownIngredient> entries_;
    std::set<std::pair<std::string, std::string>> pairs_;
    // Private index for Match (normalised alias -> entry).
    std::map<std::string, std::size_t> aliasIndex_;
    // The aliases, and for each first word the aliases that begin with it.
    std::vector<Alias> aliases_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> byFirstWord_;
    // Per entry: its French name, aliases and family folded (see FoldedText), for MatchesSearch.
    std::vector<std::vector<std::string>> searchTexts_;

    friend bool MatchesSearch(const IngredientKnowledge&, std::string_view, std::string_view);
};

// Names of the table's files in the data folder.
inline constexpr const char* kIngredientTableFile = "ingredients.tsv";
inline constexpr const char* kPairingsFile = "pairings.tsv";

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
// entry, else a family suggested from the book (see SuggestFamilies).
CatalogueFacts DescribeCatalogue(const IngredientKnowledge& knowledge, const IngredientCatalogue& catalogue,
                                 const CocktailBook& book, const FamilyCorrections& corrections);

// The family suggested for each entry of facts that is not known: the known family whose entries stand in
// the cocktails most like the entry's own (the families each is used with, compared by cosine); empty when
// the entry is in no cocktail with a known one. One per catalogue position; empty for known entries.
std::vector<std::string> SuggestFamilies(const std::vector<IngredientFacts>& facts,
                                         const IngredientCatalogue& catalogue, const CocktailBook& book);
