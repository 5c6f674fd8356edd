/*
 * Relates the book to the catalogue by ingredient Id, both to count how often well-rated cocktails
 * use each entry and to find those that the selected entries can make. Both build an IdPositions
 * from the catalogue first, whose lookup gives a negative position for an unknown Id. The chart
 * bars only read the stored Freq values, so CountUsage must run before them for the chart to
 * reflect the book.
 */
#include "learning/Usage.h"

#include "book/IdPositions.h"

#include <algorithm>

void CountUsage(IngredientCatalogue& catalogue, const CocktailBook& book) {
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        // Restarting from zero keeps a repeated call from adding to earlier totals.
        catalogue.At(p).Freq = 0;
    }
    // The entry TrouverIngredient finds for each line, without a scan of the catalogue per line.
    const IdPositions positions(catalogue);
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const Cocktail& cocktail = book.At(i);
        if (!IsWellRated(cocktail)) {
            continue;
        }
        for (const Ingredient& line : cocktail.Ingredients) {
            if (const int position = positions.Of(line.Id); position >= 0) {
                // Two lines with the same Id in one cocktail add 2.
                ++catalogue.At(static_cast<std::size_t>(position)).Freq;
            }
        }
    }
}

BarColour DrawBarColour(RandomGenerator& random) {
    BarColour colour;
    // The remainder is at most 95, so the sum peaks at 254 and fits the byte.
    colour.red = static_cast<uint8_t>(159 + random.Draw() % 96);
    colour.green = static_cast<uint8_t>(159 + random.Draw() % 96);
    colour.blue = static_cast<uint8_t>(207 + random.Draw() % 48);
    return colour;
}

std::vector<IngredientBar> IngredientBars(const IngredientCatalogue& catalogue, RandomGenerator& random) {
    std::vector<IngredientBar> bars;
    bars.reserve(catalogue.Count());
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const Ingredient& entry = catalogue.At(p);
        IngredientBar bar;
        bar.colour = DrawBarColour(random);
        bar.value = static_cast<double>(entry.Freq);
        bar.label = entry.Nom;
        bars.push_back(std::move(bar));
    }
    return bars;
}

std::optional<std::vector<bool>> MakeableSelection(const IngredientCatalogue& catalogue,
                                                   const CocktailBook& book,
                                                   const std::vector<bool>& selectedIngredients) {
    if (std::count(selectedIngredients.begin(), selectedIngredients.end(), true) < 2) {
        return std::nullopt;
    }
    const IdPositions positions(catalogue);
    const auto selected = [&](const Ingredient& line) {
        const int position = positions.Of(line.Id);
        // A position beyond the flags counts as unselected, which keeps a short vector from being
        // read past its end.
        return position >= 0 && static_cast<std::size_t>(position) < selectedIngredients.size() &&
               selectedIngredients[static_cast<std::size_t>(position)];
    };
    std::vector<bool> books(book.Count(), false);
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const Cocktail& cocktail = book.At(i);
        // all_of is true for an empty range, so a well-rated cocktail without lines is selected.
        books[i] = IsWellRated(cocktail) &&
                   std::all_of(cocktail.Ingredients.begin(), cocktail.Ingredients.end(), selected);
    }
    return books;
}
