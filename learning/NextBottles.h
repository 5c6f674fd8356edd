#pragma once
#include "book/CocktailBook.h"
#include "learning/BarCocktails.h"
#include <cstddef>
#include <vector>

// Which bottle, or pair of bottles, to buy next: the catalogue ingredients not in the bar ranked by the
// well-rated cocktails that they would make makeable.

// How many of the best single bottles and of the best pairs are listed.
inline constexpr std::size_t kBestBottles = 10;

// One bottle or one pair of bottles and what it unlocks.
struct BottleChoice {
    // The catalogue positions bought: one, or two in catalogue order.
    std::vector<std::size_t> ingredients;
    // The well-rated cocktails, not makeable now, that it makes makeable: book indices in book order.
    std::vector<std::size_t> cocktails;
    // Their Note values summed in book order, as doubles.
    double noteSum = 0;

    friend bool operator==(const BottleChoice&, const BottleChoice&) = default;
};

// The best single bottles, at most `limit`, each unlocking at least one cocktail: more unlocked
// cocktails first, then the larger note sum, then catalogue order.
std::vector<BottleChoice> NextBottles(const CocktailBook& book, const std::vector<BarStanding>& standings,
                                      std::size_t limit = kBestBottles);

// The best pairs of bottles not in the bar, at most `limit`, each unlocking more well-rated cocktails
// than either of its bottles alone (each bottle counts): ranked as single bottles, then by the position
// of the first, then of the second.
std::vector<BottleChoice> NextBottlePairs(const CocktailBook& book, const std::vector<BarStanding>& standings,
                                          std::size_t limit = kBestBottles);
