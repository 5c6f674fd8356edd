#include "book/Loader.h"

#include <unordered_map>

std::vector<ParseProblem> LoadIngredients(std::string_view bytes, IngredientCatalogue& catalogue) {
    IngredientsRead read = ParseIngredients(bytes);
    for (const Ingredient& ingredient : read.ingredients) {
        catalogue.NoteIdInUse(ingredient.Id);
    }
    // One stable sort of all the records, not a sorted insertion each: the same order in O(n log n).
    catalogue.AddAll(std::move(read.ingredients));
    return std::move(read.problems);
}

std::vector<ParseProblem> LoadCocktails(std::string_view bytes, IngredientCatalogue& catalogue,
                                        CocktailBook& book) {
    CocktailsRead read = ParseCocktails(bytes);
    // The name of the first catalogue entry with each Id, as TrouverIngredient finds it, without a
    // scan of the catalogue for every line.
    std::unordered_map<int32_t, const std::string*> names;
    for (std::size_t i = 0; i < catalogue.Count(); ++i) {
        names.emplace(catalogue.At(i).Id, &catalogue.At(i).Nom);
    }
    std::vector<std::pair<std::string, Cocktail>> entries;
    entries.reserve(read.cocktails.size());
    for (CocktailRecord& record : read.cocktails) {
        for (Ingredient& line : record.cocktail.Ingredients) {
            if (const auto found = names.find(line.Id); found != names.end()) {
                line.Nom = *found->second;
            }
            catalogue.NoteIdInUse(line.Id);
        }
        entries.emplace_back(std::move(record.name), std::move(record.cocktail));
    }
    book.AddAll(std::move(entries));
    return std::move(read.problems);
}
