#pragma once
#include "learning/FrenchNumber.h"
#include "learning/ModelReport.h"
#include "learning/TrainingKind.h"
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The French texts of a model report (UTF-8), shared by the window and the command line.

// Below this many cocktails the figures come with a warning.
inline constexpr std::size_t kFewCocktails = 20;
// The worst-predicted cocktails shown.
inline constexpr std::size_t kWorstShown = 10;

// Two figures with three decimals, or with more (up to six) when three would write them alike although
// they differ.
std::pair<std::string, std::string> ComparedFigures(double a, double b);
// "1 passe", "501 passes".
std::string PassesText(int32_t passes);
// The network's name as a heading: "Réseau des notes", "Réseau du goût".
std::string NetworkHeading(TrainingKind kind);

// Whether the network predicts unseen cocktails better than the book's average after the last pass, and
// both figures: "Le réseau des notes prédit les cocktails inconnus moins bien que la moyenne du livre
// (0,092 contre 0,073)."
std::string QualitySentence(const NetworkQuality& quality);
// The figures after the last pass: held-out and training errors, and the average's.
std::string LastPassFigures(const NetworkQuality& quality);
// The best pass count and its figures.
std::string BestPassFigures(const NetworkQuality& quality);
// The predictor's heading: "Prédicteur".
std::string PredictorHeading();
// Whether the predictor predicts unseen cocktails' Note (or tastes) better than the book's average, and
// both figures: "Pour la note, le prédicteur prédit les cocktails inconnus mieux que la moyenne du livre
// (0,071 contre 0,074)."
std::string PredictorSentence(TrainingKind kind, const PredictorFigures& figures);
// The predictor's errors on the cocktails it learned: "Sur les cocktails appris, le prédicteur fait
// 0,052 pour la note et 0,081 pour le goût."
std::string PredictorTrainingFigures(const PredictorQuality& quality);
// The warning for a book of fewer than kFewCocktails cocktails, or none.
std::optional<std::string> FewCocktailsWarning(std::size_t cocktails);

// A cocktail whose rating the held-out prediction missed by much.
struct MissedCocktail {
    // Its index in the book.
    std::size_t index = 0;
    // Its Note and the prediction of its fold's network.
    float rating = 0;
    float predicted = 0;
    // |rating - predicted|, in double.
    double error = 0;
};
// The `count` cocktails whose held-out prediction lies farthest from the first target (the Note for the
// rating network), the farthest first, in book order between equals.
std::vector<MissedCocktail> WorstPredicted(const NetworkQuality& quality, std::size_t count);

// The whole report as text: the book's counts, for each network its sentence and figures, the
// predictor's, and the cocktails the rating network predicts worst.
std::string ReportText(const ModelReport& report);
