#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/HomeBar.h"
#include "learning/BarCocktails.h"
#include "learning/NextBottles.h"
#include <cstddef>
#include <vector>

// Everything the bar tells about the book, as the bar's dialog and `calvora-book bottles` show it.
struct BarSummary {
    // The catalogue positions in the bar, ascending.
    std::vector<std::size_t> owned;
    // Book indices of the cocktails makeable now, in book order.
    std::vector<std::size_t> makeable;
    // The cocktails missing one or two ingredients, in book order.
    std::vector<AlmostMakeable> almost;
    // The best single bottles and pairs of bottles to buy, best first.
    std::vector<BottleChoice> bottles;
    std::vector<BottleChoice> pairs;
};

// The summary of a bar over the catalogue and the book.
BarSummary SummariseBar(const IngredientCatalogue& catalogue, const CocktailBook& book, const HomeBar& bar);
