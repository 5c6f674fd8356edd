#include "book/Loader.h"

#include "book/IdPositions.h"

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
    // The name of the first catalogue entry with each Id, as TrouverIngredient finds it.
    const IdPositions positions(catalogue);
    std::vector<std::pair<std::string, Cocktail>> entries;
    entries.reserve(read.cocktails.size());
    for (CocktailRecord& record : read.cocktails) {
        for (Ingredient& line : record.cocktail.Ingredients) {
            if (const int position = positions.Of(line.Id); position >= 0) {
                line.Nom = catalogue.At(static_cast<std::size_t>(position)).Nom;
            }
            catalogue.NoteIdInUse(line.Id);
        }
        entries.emplace_back(std::move(record.name), std::move(record.cocktail));
    }
    book.AddAll(std::move(entries));
    return std::move(read.problems);
}
