/*
 * Flattens the book into two row-major float matrices, one row per cocktail, sizing both buffers
 * up front so that row r can be filled in place.
 */
#include "learning/TrainingSet.h"

#include "learning/IngredientVector.h"

TrainingSet BuildTrainingSet(TrainingKind kind, const IngredientCatalogue& catalogue,
                             const CocktailBook& book) {
    TrainingSet set;
    set.inputs = catalogue.Count();
    set.targets = TargetCount(kind);
    set.rows = book.Count();
    // The writers below get bare pointers, so every element must already exist: with 3 inputs, row
    // 2 starts at element 6.
    set.inputValues.assign(set.rows * set.inputs, 0.0f);
    set.targetValues.assign(set.rows * set.targets, 0.0f);
    const IdPositions positions(catalogue);
    for (std::size_t r = 0; r < set.rows; ++r) {
        const Cocktail& cocktail = book.At(r);
        WriteIngredientVector(cocktail, positions, set.inputValues.data() + r * set.inputs);
        WriteTargets(kind, cocktail, set.targetValues.data() + r * set.targets);
    }
    return set;
}
