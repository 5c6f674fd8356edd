#pragma once
#include "book/Cocktail.h"
#include "book/IdPositions.h"

// Writes a cocktail's shares into an ingredient vector of catalogue.Count() floats that the caller has
// zeroed: each line's Qtite / 100 at the catalogue position of its Id. Values are assigned, so a later
// line of the same ingredient wins. A line whose Id is not in the catalogue is skipped.
void WriteIngredientVector(const Cocktail& cocktail, const IdPositions& positions, float* vector);
