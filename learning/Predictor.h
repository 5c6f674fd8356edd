#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "knowledge/IngredientFacts.h"
#include "learning/MixScorer.h"
#include "learning/TrainingKind.h"
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The predictor ("Prédicteur"): a ridge regression of the Note and the five tastes on what a mix is made
// of (its shares by ingredient, by family and by kind, its number of lines and its strength). Each
// output's regularisation is chosen by leave-one-out cross-validation over the learned cocktails, in
// closed form from one eigen-decomposition; an output for which the whole fit does not surely beat the
// learned cocktails' mean on folds of them (from 400 cocktails on, on its leave-one-out errors) predicts
// that mean, and so do the tastes on fewer than 40 cocktails and the Note on fewer than 60. The Note is predicted either directly or from the predicted tastes
// (a second ridge on their out-of-fold values), whichever that validation finds better. No random draw
// and no threads: the same book and facts give the same predictions bit for bit.

// Outputs of the predictor: the Note, then the five tastes in the order of kCocktailRatings.
inline constexpr std::size_t kPredictedRatings = 1 + kTasteCriteria;

// Below this many learned cocktails the Note is always predicted by their mean: on fewer, no model was
// found to beat it.
inline constexpr std::size_t kFewestForRatingModel = 60;
// Below this many, the tastes too: what a validation on fewer finds is too often luck.
inline constexpr std::size_t kFewestForTasteModel = 40;

// One cocktail the predictor learns from: its mix and its six ratings (Note first, then the tastes).
struct RatedMix {
    Mix mix;
    std::array<float, kPredictedRatings> ratings{};
};

// Every cocktail of the book as a mix against the catalogue, in book order: each line's Qtite at the
// catalogue position of its Id (a later line of the same ingredient wins, a line whose Id the catalogue
// lacks is skipped, as in the networks' ingredient vectors). The cocktails flagged in leaveOut (one flag
// per cocktail, or empty) are left out.
std::vector<RatedMix> RatedMixes(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                 const std::vector<bool>& leaveOut = {});

// Facts that say nothing of any of n ingredients: no family, kind Other, no strength.
CatalogueFacts UnknownFacts(std::size_t n);

// Why the predictor cannot learn from this many rated cocktails (French, UTF-8), or none: it needs two.
std::optional<std::string> RefusePrediction(std::size_t rated);

// How the predictor predicts one output.
enum class OutputModel {
    // The learned cocktails' mean.
    Mean,
    // A ridge regression on the mix's features.
    Ridge,
    // The Note only: a ridge regression on the predicted tastes.
    FromTastes,
};

// A trained predictor: per output an intercept and one coefficient per catalogue position and per line.
class Predictor final : public MixScorer {
public:
    // Learns from the cocktails of `book` not marked in `leaveOut` (empty: none left out; otherwise one
    // flag per cocktail). facts.entries gives the catalogue size; every position of the mixes must be
    // below it. Throws std::invalid_argument when no cocktail is left to learn or the sizes disagree.
    static Predictor Train(const std::vector<RatedMix>& book, const CatalogueFacts& facts,
                           const std::vector<bool>& leaveOut = {});

    // The ratings predicted of a mix, each clipped to [0, 1]. Lines at positions outside the catalogue
    // are ignored.
    MixPrediction Predict(const Mix& mix) const override;
    // The same in double, before rounding to float: Note first, then the tastes.
    std::array<double, kPredictedRatings> PredictRatings(const Mix& mix) const;

    // How each output is predicted.
    const std::array<OutputModel, kPredictedRatings>& Models() const { return models_; }
    // The regularisation chosen per output (0 for a mean).
    const std::array<double, kPredictedRatings>& Regularisation() const { return alpha_; }
    // The number of cocktails learned.
    std::size_t Learned() const { return learned_; }

private:
    // Learns from the given cocktails of the book; an output not allowed is predicted by its mean, and so
    // is the Note on fewer than kFewestForRatingModel cocktails and every taste on fewer than
    // kFewestForTasteModel when fewRule is set, and every output
    // whose leave-one-out gain over the mean is less than `standardErrors` of its standard errors.
    static Predictor Fit(const std::vector<RatedMix>& book, const CatalogueFacts& facts,
                         const std::vector<std::size_t>& rows, const std::array<bool, kPredictedRatings>& allowed,
                         bool fewRule, double standardErrors);
    // Before clipping: output o of a mix, linear in its shares.
    std::array<double, kPredictedRatings> Linear(const Mix& mix) const;

    std::size_t positions_ = 0;
    std::size_t learned_ = 0;
    std::array<OutputModel, kPredictedRatings> models_{};
    std::array<double, kPredictedRatings> alpha_{};
    // The learned cocktails' mean of each output.
    std::array<double, kPredictedRatings> mean_{};
    // Per output: the intercept and the coefficient of the number of lines.
    std::array<double, kPredictedRatings> intercept_{};
    std::array<double, kPredictedRatings> perLine_{};
    // positions_ × kPredictedRatings: the coefficient of a share (as a fraction) at each position, its
    // ingredient's, family's, kind's and strength's together.
    std::vector<double> perShare_;
    // The Note from the clipped predicted tastes, when models_[0] is FromTastes.
    double tasteIntercept_ = 0;
    std::array<double, kTasteCriteria> perTaste_{};
};
