#include "LearningFixtures.h"


IngredientCatalogue MakeCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries) {
    IngredientCatalogue catalogue;
    for (const auto& [name, id] : entries) {
        Ingredient ingredient;
        ingredient.Nom = name;
        ingredient.Id = id;
        catalogue.Add(ingredient);
        catalogue.NoteIdInUse(id);
    }
    return catalogue;
}

Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, float note,
                      std::vector<float> taste) {
    Cocktail cocktail;
    for (const auto& [id, share] : lines) {
        Ingredient line;
        line.Id = id;
        line.Qtite = share;
        cocktail.Ingredients.push_back(line);
    }
    cocktail.Note = note;
    taste.resize(5, 0.0f);
    cocktail.Beaute = taste[0];
    cocktail.Arome = taste[1];
    cocktail.Fraicheur = taste[2];
    cocktail.Douceur = taste[3];
    cocktail.Longueur = taste[4];
    return cocktail;
}

void SetWeights(CNeuralNet& net, std::size_t gap, const std::vector<float>& weights) {
    for (std::size_t e = 0; e < weights.size(); ++e) {
        net.Links[gap][e].Weight = weights[e];
    }
}
