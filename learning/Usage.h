#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "neural/Random.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sets every catalogue ingredient's Freq to the number of lines of well-rated cocktails that use it.
// A line whose Id is not in the catalogue counts for nothing.
void CountUsage(IngredientCatalogue& catalogue, const CocktailBook& book);

// A light bar colour: red and green 159..254, blue 207..254.
struct BarColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    // The Windows colour value red + 256 × green + 65536 × blue.
    uint32_t Value() const { return red + 256u * green + 65536u * blue; }
};

// Draws a bar colour: three draws, for red, green and blue in this order.
BarColour DrawBarColour(RandomGenerator& random);

// One bar of the usage chart.
struct IngredientBar {
    // The ingredient's Freq.
    double value = 0;
    // The ingredient's name (Windows-1252 bytes).
    std::string label;
    BarColour colour;
};

// One bar per catalogue entry in catalogue order, from the Freq values, each with a freshly drawn colour.
std::vector<IngredientBar> IngredientBars(const IngredientCatalogue& catalogue, RandomGenerator& random);

// The book selection of the makeable cocktails for the catalogue entries selected (one flag per
// position): a book entry is selected when its cocktail is well rated and every line's ingredient is
// selected. A line whose Id is not in the catalogue makes its cocktail not makeable. None when fewer
// than two entries are selected: the book's selection is then left as it is.
std::optional<std::vector<bool>> MakeableSelection(const IngredientCatalogue& catalogue,
                                                   const CocktailBook& book,
                                                   const std::vector<bool>& selectedIngredients);
