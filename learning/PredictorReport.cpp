/*
 * Cross-validates the predictor on a book and sets its errors against a plain average. One
 * predictor is trained per fold; it then predicts the whole book, and its absolute errors go to
 * one sum for held-out cocktails and another for learned ones. The baseline walks the same fold
 * split with averages in place of a predictor, so the resulting means can be compared directly.
 */
#include "learning/PredictorReport.h"

#include "learning/ModelReport.h"

#include <cmath>
#include <stdexcept>

namespace {

// The outputs of the two groups: the Note alone, then the five tastes.
struct Group {
    std::size_t first;
    std::size_t count;
};
constexpr Group kRatingGroup{0, 1};
constexpr Group kTasteGroup{1, kTasteCriteria};

// The sum of |target - m| over the folds, their cocktails and the group's outputs, m being the output's
// average over the cocktails outside the fold.
double BaselineSum(const std::vector<RatedMix>& book, std::size_t folds, Group group) {
    double sum = 0;
    std::vector<double> means(group.count);
    for (std::size_t fold = 0; fold < folds; ++fold) {
        for (std::size_t j = 0; j < group.count; ++j) {
            double others = 0;
            std::size_t count = 0;
            for (std::size_t r = 0; r < book.size(); ++r) {
                if (r % folds != fold) {
                    others += static_cast<double>(book[r].ratings[group.first + j]);
                    ++count;
                }
            }
            // The count is above 0 only with at least two folds; with one fold no cocktail would
            // lie outside it.
            means[j] = others / static_cast<double>(count);
        }
        // Stepping by the fold count visits exactly the rows with r % folds == fold: fold 1 of 3
        // gives rows 1, 4, 7.
        for (std::size_t r = fold; r < book.size(); r += folds) {
            for (std::size_t j = 0; j < group.count; ++j) {
                sum += std::fabs(static_cast<double>(book[r].ratings[group.first + j]) - means[j]);
            }
        }
    }
    return sum;
}

} // namespace

std::optional<PredictorQuality> MeasurePredictor(const std::vector<RatedMix>& book, const CatalogueFacts& facts,
                                                 const std::atomic<bool>& cancel) {
    if (book.size() < 2) {
        throw std::invalid_argument("the predictor's report needs two cocktails");
    }
    PredictorQuality quality;
    const std::size_t folds = ReportFolds(book.size());
    quality.folds = folds;
    quality.targets.resize(book.size() * kPredictedRatings);
    quality.predicted.resize(book.size() * kPredictedRatings);
    for (std::size_t r = 0; r < book.size(); ++r) {
        for (std::size_t k = 0; k < kPredictedRatings; ++k) {
            quality.targets[r * kPredictedRatings + k] = book[r].ratings[k];
        }
    }
    // Indexed [group][side]: group 0 is the Note and 1 the tastes; side 0 is held out and 1
    // learned.
    double sums[2][2] = {{0, 0}, {0, 0}};
    std::vector<bool> leaveOut(book.size());
    for (std::size_t fold = 0; fold < folds; ++fold) {
        if (cancel.load()) {
            return std::nullopt;
        }
        for (std::size_t r = 0; r < book.size(); ++r) {
            leaveOut[r] = r % folds == fold;
        }
        const Predictor predictor = Predictor::Train(book, facts, leaveOut);
        for (std::size_t r = 0; r < book.size(); ++r) {
            const std::array<double, kPredictedRatings> predicted = predictor.PredictRatings(book[r].mix);
            const std::size_t side = leaveOut[r] ? 0 : 1;
            for (std::size_t g = 0; g < 2; ++g) {
                const Group group = g == 0 ? kRatingGroup : kTasteGroup;
                for (std::size_t j = group.first; j < group.first + group.count; ++j) {
                    sums[g][side] += std::fabs(static_cast<double>(book[r].ratings[j]) - predicted[j]);
                }
            }
            // A row is held out in exactly one fold, so its slots are written once. The sums above
            // use the double predictions, before this narrowing to float.
            if (leaveOut[r]) {
                for (std::size_t k = 0; k < kPredictedRatings; ++k) {
                    quality.predicted[r * kPredictedRatings + k] = static_cast<float>(predicted[k]);
                }
            }
        }
    }
    for (std::size_t g = 0; g < 2; ++g) {
        const Group group = g == 0 ? kRatingGroup : kTasteGroup;
        PredictorFigures& figures = g == 0 ? quality.rating : quality.taste;
        const auto terms = static_cast<double>(book.size() * group.count);
        figures.heldOut = sums[g][0] / terms;
        // A cocktail is held out once but learned folds - 1 times, hence the extra factor. For 10
        // cocktails in 5 folds, the tastes have 50 held-out terms and 4 × 50 = 200 training terms.
        figures.training = sums[g][1] / (static_cast<double>(folds - 1) * terms);
        figures.baseline = BaselineSum(book, folds, group) / terms;
    }
    return quality;
}
