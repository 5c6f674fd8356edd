/*
 * Turns the book into two flat matrices in one pass, the row count fixed beforehand by
 * LearnedCount.
 */
#include "learning/TrainingSet.h"

#include "learning/IngredientVector.h"

std::size_t LearnedCount(std::size_t b, const LeftOut& leftOut) {
    std::size_t learned = b;
    // Flags past the book's end are ignored; cocktails past the last flag count as learned.
    for (std::size_t r = 0; r < b && r < leftOut.size(); ++r) {
        if (leftOut[r]) --learned;
    }
    return learned;
}

TrainingSet BuildTrainingSet(TrainingKind kind, const IngredientCatalogue& catalogue,
                             const CocktailBook& book, const LeftOut& leftOut) {
    TrainingSet set;
    set.inputs = catalogue.Count();
    set.targets = TargetCount(kind);
    set.rows = LearnedCount(book.Count(), leftOut);
    set.inputValues.assign(set.rows * set.inputs, 0.0f);
    set.targetValues.assign(set.rows * set.targets, 0.0f);
    const IdPositions positions(catalogue);
    std::size_t row = 0;
    for (std::size_t r = 0; r < book.Count(); ++r) {
        // Must skip exactly what LearnedCount subtracts, since that sized the matrices. With only
        // flag 1 of 4 set, r = 0, 2, 3 fill rows 0, 1, 2.
        if (r < leftOut.size() && leftOut[r]) continue;
        const Cocktail& cocktail = book.At(r);
        WriteIngredientVector(cocktail, positions, set.inputValues.data() + row * set.inputs);
        WriteTargets(kind, cocktail, set.targetValues.data() + row * set.targets);
        ++row;
    }
    return set;
}
