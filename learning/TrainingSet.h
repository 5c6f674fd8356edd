#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "learning/TrainingKind.h"
#include <cstddef>
#include <vector>

// The samples of one training run, in book order: B rows of N inputs (ingredient vectors) and B rows of
// K targets, each matrix stored row after row.
struct TrainingSet {
    // Inputs per row: the catalogue size N.
    std::size_t inputs = 0;
    // Targets per row: K, 1 or 5.
    std::size_t targets = 0;
    // Number of rows: the book size B.
    std::size_t rows = 0;
    // B × N input values.
    std::vector<float> inputValues;
    // B × K target values.
    std::vector<float> targetValues;

    // The input row r.
    const float* Input(std::size_t r) const { return inputValues.data() + r * inputs; }
    // The target row r.
    const float* Target(std::size_t r) const { return targetValues.data() + r * targets; }
};

// One flag per book index: the cocktail is learned by nothing (imported without ratings, not yet rated).
// Empty: every cocktail is learned.
using LeftOut = std::vector<bool>;

// The number of cocktails of a book of b that are learned.
std::size_t LearnedCount(std::size_t b, const LeftOut& leftOut);

// Builds the training set of a kind from every cocktail of the book against the catalogue, in book
// order, leaving out those flagged in leftOut.
TrainingSet BuildTrainingSet(TrainingKind kind, const IngredientCatalogue& catalogue,
                             const CocktailBook& book, const LeftOut& leftOut = {});
