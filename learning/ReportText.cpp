/*
 * Turns the measured figures of a model report into French sentences. The small builders each make
 * one line, and ReportText strings them together with blank lines between sections, so the same
 * wording serves a caller that wants a single sentence or the whole text. Verdicts compare the raw
 * errors, while the printed numbers are rounded separately.
 */
#include "learning/ReportText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// "Le réseau des notes", "Le réseau du goût".
std::string NetworkSubject(TrainingKind kind) {
    return kind == TrainingKind::Rating ? "Le réseau des notes" : "Le réseau du goût";
}

// Decimals of the ratings and predictions in the list of missed cocktails.
constexpr int kRatingDecimals = 2;

} // namespace

// Adds a decimal until the two texts differ. For 0.07312 and 0.07341, three decimals give 0,073
// twice, so four are used: 0,0731 and 0,0734. Equal values stay at three decimals, and values that
// differ only beyond the sixth are still written alike.
std::pair<std::string, std::string> ComparedFigures(double a, double b) {
    int decimals = 3;
    while (decimals < 6 && a != b && FrenchDecimal(a, decimals) == FrenchDecimal(b, decimals)) {
        ++decimals;
    }
    return {FrenchDecimal(a, decimals), FrenchDecimal(b, decimals)};
}

std::string PassesText(int32_t passes) {
    // French keeps the singular for 0 as well as 1, so the plural starts at 2.
    return std::to_string(passes) + (passes > 1 ? " passes" : " passe");
}

std::string NetworkHeading(TrainingKind kind) {
    return kind == TrainingKind::Rating ? "Réseau des notes" : "Réseau du goût";
}

std::string QualitySentence(const NetworkQuality& quality) {
    const double heldOut = quality.LastHeldOut();
    // A smaller error is better. The test uses the unrounded values, so "aussi bien" needs exact
    // equality, not just figures that print the same.
    const char* how = heldOut < quality.baseline   ? " mieux que "
                      : heldOut > quality.baseline ? " moins bien que "
                                                   : " aussi bien que ";
    const auto [network, average] = ComparedFigures(heldOut, quality.baseline);
    return NetworkSubject(quality.kind) + " prédit les cocktails inconnus" + how + "la moyenne du livre (" +
           network + " contre " + average + ").";
}

std::string LastPassFigures(const NetworkQuality& quality) {
    // The held-out errors have one entry per pass, so their number is the pass count.
    return "Après " + PassesText(static_cast<int32_t>(quality.heldOut.size())) + " : erreur moyenne de " +
           FrenchDecimal(quality.LastHeldOut(), 3) + " sur les cocktails inconnus et de " +
           FrenchDecimal(quality.LastTraining(), 3) +
           " sur les cocktails appris ; la moyenne du livre fait " + FrenchDecimal(quality.baseline, 3) + ".";
}

std::string BestPassFigures(const NetworkQuality& quality) {
    // Pass counts start at 1 and the error lists at 0: a best count of 501 reads entry 500. The
    // count must be at least 1 and within both lists.
    const auto best = static_cast<std::size_t>(quality.bestPasses - 1);
    return "Meilleur nombre de passes : " + std::to_string(quality.bestPasses) + ", avec " +
           FrenchDecimal(quality.heldOut[best], 3) + " sur les cocktails inconnus (" +
           FrenchDecimal(quality.training[best], 3) + " sur les cocktails appris).";
}

std::string PredictorHeading() {
    return "Prédicteur";
}

// The kind chooses only the opening words; the caller must hand over the figures of the same
// group, as nothing here ties the two together.
std::string PredictorSentence(TrainingKind kind, const PredictorFigures& figures) {
    const char* how = figures.heldOut < figures.baseline   ? " mieux que "
                      : figures.heldOut > figures.baseline ? " moins bien que "
                                                           : " aussi bien que ";
    const auto [predictor, average] = ComparedFigures(figures.heldOut, figures.baseline);
    return std::string(kind == TrainingKind::Rating ? "Pour la note" : "Pour le goût") +
           ", le prédicteur prédit les cocktails inconnus" + how + "la moyenne du livre (" + predictor +
           " contre " + average + ").";
}

std::string PredictorTrainingFigures(const PredictorQuality& quality) {
    return "Sur les cocktails appris, le prédicteur fait " + FrenchDecimal(quality.rating.training, 3) +
           " pour la note et " + FrenchDecimal(quality.taste.training, 3) + " pour le goût.";
}

std::optional<std::string> FewCocktailsWarning(std::size_t cocktails) {
    // The limit itself passes without a warning: 19 cocktails give one, 20 do not.
    if (cocktails >= kFewCocktails) {
        return std::nullopt;
    }
    return "Attention : le livre ne compte que " + std::to_string(cocktails) +
           " cocktails ; sur si peu d'exemples, ces chiffres sont peu sûrs.";
}

std::vector<MissedCocktail> WorstPredicted(const NetworkQuality& quality, std::size_t count) {
    const std::size_t k = quality.outputs;
    // Targets are stored row after row with k values per cocktail, so 40 values with 5 outputs are
    // 8 cocktails. Zero outputs would divide by zero and count as no cocktails instead.
    const std::size_t cocktails = k == 0 ? 0 : quality.targets.size() / k;
    std::vector<MissedCocktail> missed(cocktails);
    for (std::size_t r = 0; r < cocktails; ++r) {
        MissedCocktail& m = missed[r];
        m.index = r;
        // The first output of row r sits at r * k; with 5 outputs, row 3 starts at 15. Further
        // outputs play no part in the ranking.
        m.rating = quality.targets[r * k];
        m.predicted = quality.predicted[r * k];
        // Widened before subtracting, so the difference is not rounded to float and close errors
        // keep their order.
        m.error = std::fabs(static_cast<double>(m.rating) - static_cast<double>(m.predicted));
    }
    // Stability is what keeps book order between equal errors: errors 0.1, 0.3, 0.3 come out as
    // rows 1, 2, 0.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const MissedCocktail& a, const MissedCocktail& b) { return a.error > b.error; });
    // Without the minimum, a count above the book's size would pad the list with default entries
    // that point at cocktail 0.
    missed.resize(std::min(count, missed.size()));
    return missed;
}

std::string ReportText(const ModelReport& report) {
    std::string text = "Qualité des réseaux : " + std::to_string(report.cocktails) + " cocktails, " +
                       std::to_string(report.ingredients) + " ingrédients, validation croisée en " +
                       std::to_string(report.folds) + " plis, " + PassesText(report.passes) + ".\n";
    if (const std::optional<std::string> warning = FewCocktailsWarning(report.cocktails)) {
        text += *warning + "\n";
    }
    for (const NetworkQuality* quality : {&report.rating, &report.taste}) {
        // The leading empty string becomes the blank line that separates this section from the one
        // before.
        for (const std::string& line :
             {std::string(), NetworkHeading(quality->kind), QualitySentence(*quality),
              LastPassFigures(*quality), BestPassFigures(*quality)}) {
            text += line;
            text += '\n';
        }
    }
    for (const std::string& line :
         {std::string(), PredictorHeading(), PredictorSentence(TrainingKind::Rating, report.predictor.rating),
          PredictorSentence(TrainingKind::Taste, report.predictor.taste), PredictorTrainingFigures(report.predictor)}) {
        text += line;
        text += '\n';
    }
    text += "\nLes cocktails les moins bien prédits par le réseau des notes (note, prédiction) :\n";
    for (const MissedCocktail& missed : WorstPredicted(report.rating, kWorstShown)) {
        // The index is a book position, so the report's names must be in book order and cover
        // every row of the rating network's targets.
        text += "  " + report.names[missed.index] + " : " +
                FrenchDecimal(static_cast<double>(missed.rating), kRatingDecimals) + ", " +
                FrenchDecimal(static_cast<double>(missed.predicted), kRatingDecimals) + "\n";
    }
    return text;
}
