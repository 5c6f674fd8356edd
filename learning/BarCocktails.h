#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "knowledge/IngredientFacts.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// How the book's cocktails stand against the user's bar: what can be made now and what is one or two
// bottles away.

// How far one cocktail is from the bar.
struct BarStanding {
    // No missing ingredient (0, 1 or 2 distinct ones), three or more, or a line whose Id names no
    // catalogue ingredient, which no bottle can make up for.
    enum class Reach : uint8_t { Within, TooFar, UnknownLine };
    Reach reach = Reach::Within;
    // With Within: how many distinct ingredients are missing (0 to 2), and their catalogue positions,
    // ascending.
    uint8_t missingCount = 0;
    std::array<std::size_t, 2> missing{};

    // Whether every line's ingredient is in the bar (a cocktail without lines is).
    bool Makeable() const { return reach == Reach::Within && missingCount == 0; }
};

// What the bar covers: a line is covered by its own ingredient in the bar or, when families count, by
// any bar ingredient of the same family.
struct BarCoverage {
    // One per catalogue position: the position of the bar entry that covers it (itself when in the bar,
    // else the first of its family in the bar), or -1 when none does.
    std::vector<int> coveredBy;
    // One per catalogue position: what a missing line of it asks for, as a position: the first position
    // of its family when families count, else itself. Missing ingredients are counted and bought by it.
    std::vector<std::size_t> need;
};

// The coverage of a bar (owned: one flag per catalogue position); families null, or without a family for a
// position, or with only a suggested one (the entry is not known), counts that position alone.
BarCoverage CoverBar(const std::vector<bool>& owned, const CatalogueFacts* families);

// One standing per book cocktail, in book order; owned holds one flag per catalogue position.
std::vector<BarStanding> BarStandings(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                      const std::vector<bool>& owned);
// The same over a coverage: the missing positions are needs (see BarCoverage::need).
std::vector<BarStanding> BarStandings(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                      const BarCoverage& coverage);

// A line of a makeable or almost makeable cocktail covered by another bar entry of its family.
struct BarSubstitute {
    // Book index of the cocktail.
    std::size_t cocktail = 0;
    // Catalogue position of the line's ingredient, and of the bar entry that stands in for it.
    std::size_t line = 0;
    std::size_t with = 0;

    friend bool operator==(const BarSubstitute&, const BarSubstitute&) = default;
};

// Every substitute of the cocktails within reach (makeable or one or two away), in book order, then line
// order; an ingredient on two lines of one cocktail counted once.
std::vector<BarSubstitute> BarSubstitutes(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                          const BarCoverage& coverage,
                                          const std::vector<BarStanding>& standings);

// The book indices of the makeable cocktails, in book order.
std::vector<std::size_t> MakeableCocktails(const std::vector<BarStanding>& standings);

// A cocktail missing one or two distinct ingredients.
struct AlmostMakeable {
    std::size_t cocktail = 0;
    // The missing catalogue positions, ascending (catalogue order).
    std::vector<std::size_t> missing;

    friend bool operator==(const AlmostMakeable&, const AlmostMakeable&) = default;
};

// Every cocktail missing one or two distinct ingredients, in book order; one with a line whose Id names
// no catalogue ingredient is left out.
std::vector<AlmostMakeable> AlmostMakeableCocktails(const std::vector<BarStanding>& standings);
