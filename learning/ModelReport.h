#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "knowledge/IngredientFacts.h"
#include "learning/PredictorReport.h"
#include "learning/TrainingKind.h"
#include "learning/TrainingSet.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How well the two networks predict cocktails they have not learned: the book is cut into folds, each
// fold is predicted by a network trained as a run would train it on the other folds, and the errors are
// set against always predicting the average rating of the other folds. The figures depend only on the
// book and the pass count: fold f's network draws its weights from its own generator reseeded with f + 1,
// never from the program's, and the sums are made in one fixed order whatever the number of threads.

// Passes of a report by default: those of a training run with its default "500" typed.
inline constexpr int32_t kReportDefaultPasses = 501;
// The most folds a report cuts the book into.
inline constexpr std::size_t kReportMostFolds = 5;
// What a report is called in the memory messages (French, UTF-8).
inline constexpr const char* kReportTask = "le rapport sur la qualité des réseaux";

// What a report works on: the book's training sets and names as they were when it started, so that the
// book may change meanwhile.
struct ReportBook {
    // Catalogue size N.
    std::size_t ingredients = 0;
    // The cocktails' names in book order, in UTF-8.
    std::vector<std::string> names;
    // The rating run's training set and the taste run's.
    TrainingSet rating;
    TrainingSet taste;
    // Every cocktail as the predictor learns it, and the facts of the catalogue's ingredients.
    std::vector<RatedMix> mixes;
    CatalogueFacts facts;

    // Book size B.
    std::size_t Cocktails() const { return names.size(); }
};

// Copies what a report needs from the catalogue, the book and the facts of the catalogue's ingredients,
// leaving out the cocktails flagged in leftOut (those still to be rated).
ReportBook CopyReportBook(const IngredientCatalogue& catalogue, const CocktailBook& book,
                          const CatalogueFacts& facts, const LeftOut& leftOut = {});
// The same with facts that say nothing of any ingredient.
ReportBook CopyReportBook(const IngredientCatalogue& catalogue, const CocktailBook& book,
                          const LeftOut& leftOut = {});

// One network's figures. Pass p (from 1) is at index p - 1.
struct NetworkQuality {
    TrainingKind kind = TrainingKind::Rating;
    // Outputs K of the network.
    std::size_t outputs = 0;
    // After each pass: the mean absolute error per output over every cocktail, each predicted by the
    // network of its fold, which never learned it.
    std::vector<double> heldOut;
    // After each pass: the same over the cocktails each network learned.
    std::vector<double> training;
    // The mean absolute error of predicting each held-out cocktail by the average of the other folds.
    double baseline = 0;
    // The smallest pass count with the smallest held-out error.
    int32_t bestPasses = 0;
    // B × K targets, row after row in book order.
    std::vector<float> targets;
    // B × K outputs of each cocktail's own fold's network after the last pass.
    std::vector<float> predicted;

    // The held-out error after the last pass.
    double LastHeldOut() const { return heldOut.back(); }
    // The training error after the last pass.
    double LastTraining() const { return training.back(); }
};

// The report of both networks and of the predictor on one book.
struct ModelReport {
    std::size_t cocktails = 0;
    std::size_t ingredients = 0;
    std::size_t folds = 0;
    int32_t passes = 0;
    // The cocktails' names in book order, in UTF-8.
    std::vector<std::string> names;
    NetworkQuality rating;
    NetworkQuality taste;
    // The predictor's figures, by the same folds and errors.
    PredictorQuality predictor;
};

// How a report runs.
struct ReportOptions {
    // Passes of every fold's network.
    int32_t passes = kReportDefaultPasses;
    // Threads for the folds; 0 takes one per processor the program may run on (its affinity mask). Never
    // changes the figures.
    unsigned threads = 0;
};

// Number of folds for a book of b cocktails: min(5, b). The cocktail at index r is in fold r mod folds.
std::size_t ReportFolds(std::size_t b);

// The bytes a report on n ingredients and b cocktails needs at its peak with `threads` folds learning at
// once: their networks and their room to evaluate the book, the copied training sets, the outputs waiting
// to be summed and the figures, and afterwards the predictor's.
std::size_t ReportBytes(std::size_t n, std::size_t b, int32_t passes, unsigned threads);

// What a report of a book will do: the threads it takes (as many as asked, at most one per processor the
// program may run on and per fold, fewer when memory would not hold their networks), or why it cannot
// start (French, UTF-8).
struct ReportPlan {
    unsigned threads = 0;
    std::optional<std::string> refusal;
};
// Plans a report on n ingredients and b cocktails; refuses fewer than two cocktails, fewer than one
// pass, counts the networks cannot hold, and a report that does not fit in memory even on one thread.
ReportPlan PlanReport(std::size_t n, std::size_t b, const ReportOptions& options);

// Receives the passes done so far over every fold of both networks, and their total. Called from the
// folds' threads, one call at a time; it must not throw.
using ReportProgress = std::function<void(uint64_t done, uint64_t total)>;

// Runs the report on the threads of the options (the calling thread being one of them), then measures the
// predictor on the calling thread (it draws nothing and uses no threads). Returns none once
// cancel is seen true: every fold checks it before each learning step and each forward pass, and nothing
// of a cancelled report is kept. Throws std::invalid_argument for a book or pass count that PlanReport
// refuses (memory aside); an error of a network (a floating-point error, memory) stops every fold and is
// thrown once all have stopped.
std::optional<ModelReport> RunModelReport(const ReportBook& book, const ReportOptions& options,
                                          const ReportProgress& progress, const std::atomic<bool>& cancel);
