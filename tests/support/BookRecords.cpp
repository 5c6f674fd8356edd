/*
 * Builds catalogues and cocktails in memory from short lists of pairs, so that tests need no data
 * files.
 */
#include "BookRecords.h"

IngredientCatalogue MakeCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries) {
    IngredientCatalogue catalogue(kTestLocale);
    for (const auto& [name, id] : entries) {
        Ingredient ingredient;
        ingredient.Nom = name;
        ingredient.Id = id;
        catalogue.NoteIdInUse(id);
        catalogue.Add(ingredient);
    }
    return catalogue;
}

Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, std::vector<float> ratings) {
    Cocktail cocktail;
    for (const auto& [id, share] : lines) {
        Ingredient line;
        line.Id = id;
        line.Qtite = share;
        cocktail.Ingredients.push_back(line);
    }
    // Pads missing ratings with 0 and drops extra ones, so the loop below can index every rating:
    // {0.8} becomes 0.8 followed by zeros.
    ratings.resize(kCocktailRatings.size(), 0.0f);
    for (std::size_t i = 0; i < kCocktailRatings.size(); ++i) {
        cocktail.*kCocktailRatings[i] = ratings[i];
    }
    return cocktail;
}
