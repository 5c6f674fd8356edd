#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "knowledge/IngredientFacts.h"
#include "learning/MixScorer.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a drink invented from the bar must be for a bartender to pour it, worked out once from the
// ingredient facts, the book and the classic pairings of families.

// Whether two families (French names, UTF-8) go together by the program's table of classic pairings.
using FamilyPairTest = std::function<bool(std::string_view, std::string_view)>;

// The most of each kind a drink pours, in whole percent, in kind order, whatever the book does.
inline constexpr std::array<int32_t, kIngredientKinds> kKindShareCaps = {
    80, // spirit
    60, // liqueur
    90, // wine
    10, // bitters
    40, // citrus
    60, // juice
    40, // sweetener
    70, // carbonated
    40, // dairy
    10, // herb
    20, // spice
    30, // other
};

// Whether a kind is a drink's base: spirit, liqueur or wine.
bool IsBaseKind(IngredientKind kind);
// Whether a drink may hold a family twice when it is of this kind: spirits, herbs and spices.
bool MayRepeatFamily(IngredientKind kind);

// The rules, with what they learned from the book.
class InventionRules {
public:
    // The rules of a catalogue whose facts are given per position, over the book's cocktails; the
    // catalogue must be the one the facts describe.
    InventionRules(const CatalogueFacts& facts, const IngredientCatalogue& catalogue, const CocktailBook& book,
                   const FamilyPairTest& classicPair);

    // The catalogue's facts.
    const CatalogueFacts& Facts() const { return facts_; }
    // The most of a kind a drink pours, in whole percent: the largest share of that kind in one book
    // cocktail, at most its cap (the cap alone when no book cocktail holds the kind).
    int32_t KindLimit(IngredientKind kind) const { return limits_[static_cast<std::size_t>(kind)]; }
    // The family of a position, or -1.
    int Family(std::size_t position) const;
    // The kind of a position.
    IngredientKind Kind(std::size_t position) const;
    // Whether two families go together: the same one, together in a book cocktail, or a classic pair.
    bool GoTogether(int familyA, int familyB) const;
    // Whether two families are together in at least one book cocktail.
    bool TogetherInBook(int familyA, int familyB) const;
    // How many book cocktails hold both families (0 when either is -1).
    int32_t BookSupport(int familyA, int familyB) const;
    // How much a mix's families look like the book's: over each pair of its distinct families, the
    // number of book cocktails that hold both, at most 10, in tenths; a classic pair that no book
    // cocktail holds counts half.
    double Familiarity(const Mix& mix) const;
    // The families of a mix, each once, ascending (-1 for a line without family).
    std::vector<int> FamilySet(const Mix& mix) const;
    // Whether a set of families (as FamilySet gives it) is the set of a book cocktail.
    bool IsBookFamilySet(const std::vector<int>& families) const { return bookSets_.count(families) != 0; }
    // The first rule a mix breaks (French, UTF-8), or none: lines of distinct catalogue positions with a
    // family, whole shares of at least 1 adding up to 100, at most `maxLines` lines, a base, no family
    // twice but spirits, herbs and spices, no kind above its limit, families that go together, and a set
    // of families that no book cocktail has.
    std::optional<std::string> BrokenRule(const Mix& mix, std::size_t maxLines) const;

private:
    CatalogueFacts facts_;
    std::array<int32_t, kIngredientKinds> limits_{};
    // Row-major families × families: 1 when the pair goes together, 2 when also in the book.
    std::vector<uint8_t> pairs_;
    // Row-major families × families: how many book cocktails hold both.
    std::vector<int32_t> support_;
    std::set<std::vector<int>> bookSets_;
};

// A mix's strength in % vol: the shares weighted by the ingredients' typical strengths (none counts 0).
double MixStrength(const Mix& mix, const CatalogueFacts& facts);
