#include "book/IdPositions.h"

IdPositions::IdPositions(const IngredientCatalogue& catalogue) {
    positions_.reserve(catalogue.Count());
    // emplace keeps the first position of an Id that two entries share.
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        positions_.emplace(catalogue.At(p).Id, p);
    }
}
