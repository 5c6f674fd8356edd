/*
 * Scatters a cocktail's lines over a network input, leaving the entries of ingredients it does not
 * contain untouched.
 */
#include "learning/IngredientVector.h"

#include "learning/Fractions.h"

void WriteIngredientVector(const Cocktail& cocktail, const IdPositions& positions, float* vector) {
    for (const Ingredient& line : cocktail.Ingredients) {
        const int position = positions.Of(line.Id);
        if (position >= 0) {
            vector[position] = Hundredths(line.Qtite);
        }
    }
}
