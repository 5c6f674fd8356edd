#pragma once
#include "knowledge/IngredientFacts.h"
#include "learning/Predictor.h"
#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

// How well the predictor predicts cocktails it has not learned, by the model report's protocol: the
// cocktail at index r is in fold r mod ReportFolds(B), each fold is predicted by a predictor trained on
// the other folds, and the mean absolute errors are set against always predicting the other folds'
// average. Sums are made fold after fold, in book order, output by output, as the networks' are.

// The predictor's figures for one group of outputs (the Note, or the five tastes together).
struct PredictorFigures {
    // Mean absolute error over every cocktail, each predicted by the predictor of its fold.
    double heldOut = 0;
    // The same over the cocktails each fold's predictor learned.
    double training = 0;
    // The mean absolute error of the other folds' average.
    double baseline = 0;
};

// The predictor's report on one book.
struct PredictorQuality {
    std::size_t folds = 0;
    PredictorFigures rating;
    PredictorFigures taste;
    // B × kPredictedRatings targets, row after row in book order (Note first).
    std::vector<float> targets;
    // B × kPredictedRatings held-out predictions of each cocktail's own fold's predictor.
    std::vector<float> predicted;
};

// Measures the predictor on a book of at least two cocktails (std::invalid_argument otherwise); none
// once cancel is seen true (checked before each fold).
std::optional<PredictorQuality> MeasurePredictor(const std::vector<RatedMix>& book, const CatalogueFacts& facts,
                                                 const std::atomic<bool>& cancel);
