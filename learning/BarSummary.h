#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/HomeBar.h"
#include "learning/BarCocktails.h"
#include "learning/NextBottles.h"
#include <cstddef>
#include <string>
#include <vector>

// Everything the bar tells about the book, as the bar's dialog and `calvora-book bottles` show it.
struct BarSummary {
    // The catalogue positions in the bar, ascending.
    std::vector<std::size_t> owned;
    // Book indices of the cocktails makeable now, in book order.
    std::vector<std::size_t> makeable;
    // The cocktails missing one or two ingredients, in book order. With families, each missing position
    // stands for its family (the family's first position), as the bottles do.
    std::vector<AlmostMakeable> almost;
    // The lines of the makeable and almost makeable cocktails that another bar entry of their family
    // covers, in book order; empty when families do not count.
    std::vector<BarSubstitute> substitutes;
    // One per catalogue position: the family name (UTF-8) to show for a missing position or a bottle
    // instead of its catalogue name, when families count and that family groups several entries; empty
    // otherwise.
    std::vector<std::string> needNames;
    // The best single bottles and pairs of bottles to buy, best first.
    std::vector<BottleChoice> bottles;
    std::vector<BottleChoice> pairs;
};

// The summary of a bar over the catalogue and the book. With families (the facts of every catalogue
// position), a line is covered by any bar entry of its family and the bottles are ranked by family;
// without, each entry counts alone.
BarSummary SummariseBar(const IngredientCatalogue& catalogue, const CocktailBook& book, const HomeBar& bar,
                        const CatalogueFacts* families = nullptr);
