#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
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

// One standing per book cocktail, in book order; owned holds one flag per catalogue position.
std::vector<BarStanding> BarStandings(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                      const std::vector<bool>& owned);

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
