#include "learning/IngredientVector.h"

#include "learning/Fractions.h"

void WriteIngredientVector(const Cocktail& cocktail, const IngredientCatalogue& catalogue, float* vector) {
    for (const Ingredient& line : cocktail.Ingredients) {
        const int position = catalogue.PositionIngredient(line.Id);
        if (position >= 0) {
            vector[position] = Hundredths(line.Qtite);
        }
    }
}
