/*
 * Builds networks, runs them over a training set pass by pass, and reports statistics and errors.
 * RunPasses is the shared learning loop; TrainNetwork drives it unwatched and returns a new
 * network, while RunTraining drives it for a window and replaces the caller's network in place.
 * Both first check whether the counts can be learned, and both add the cocktail's name to a
 * floating-point error before passing it on. Progress travels through the observer, which can also
 * end a run between passes.
 */
#include "learning/TrainingRun.h"

#include "book/FieldText.h"
#include "book/Windows1252.h"
#include "learning/MemoryCheck.h"
#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>
#include <vector>

std::unique_ptr<CNeuralNet> MakeTrainingNetwork(TrainingKind kind, std::size_t n) {
    const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, n);
    return std::make_unique<CNeuralNet>(static_cast<uint16_t>(sizes.size()), sizes.data(),
                                        kTrainingLearningRate, kTrainingGain);
}

std::unique_ptr<CNeuralNet> MakeTrainingNetwork(TrainingKind kind, std::size_t n, RandomGenerator& weights) {
    const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, n);
    return std::make_unique<CNeuralNet>(static_cast<uint16_t>(sizes.size()), sizes.data(),
                                        kTrainingLearningRate, kTrainingGain, weights);
}

int32_t PassCount(int32_t typed) {
    // Adding as unsigned makes the wrap defined, where signed overflow would not be. Typed 500
    // gives 501, -1 gives 0, and 2147483647 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(typed) + 1u);
}

bool RunPasses(CNeuralNet& net, const TrainingSet& set, uint32_t divisor, int32_t passes,
               PassObserver& observer) {
    // The test for zero layers comes first because front() and back() may not be called on an
    // empty list.
    if (net.LayerCount == 0 || net.LayerSizes.front() != set.inputs || net.LayerSizes.back() != set.targets) {
        throw std::invalid_argument("network and training set sizes differ");
    }
    if (divisor == 0) {
        throw std::invalid_argument("a pass mean needs at least one cocktail");
    }
    // The divisor is at most 5 × 65535, exact as a float: the float quotient is the extended one rounded.
    const float divisorValue = static_cast<float>(divisor);
    int32_t done = 0;
    while (passes > 0) {
        float sum = 0;
        float largest = 0;
        float smallest = kSmallestErrorStart;
        for (std::size_t r = 0; r < set.rows; ++r) {
            float error = 0;
            try {
                net.Learn(set.Input(r), set.Target(r), error);
            } catch (const FloatError& floatError) {
                // The learning call does not know which cocktail it was given; the row is attached
                // here, while it is still known.
                throw CocktailFloatError(floatError.kind(), r);
            }
            if (error < smallest) {
                smallest = error;
            }
            if (error > largest) {
                largest = error;
            }
            // Summed as floats in row order; another order could round differently and change the
            // reported mean.
            sum = error + sum;
        }
        // Counted down before the report is filled, so the last pass is the one that leaves 0.
        // With 3 passes, done runs 1, 2, 3 and last is true at 3.
        --passes;
        ++done;
        PassReport report;
        report.mean = sum / divisorValue;
        report.spread = largest - smallest;
        report.passesDone = done;
        report.last = passes == 0;
        observer.PassDone(report);
        // No stop is asked for after the final pass, so a request arriving during it still counts
        // as a finished run.
        if (passes > 0 && observer.StopRequested()) {
            return false;
        }
    }
    return true;
}

namespace {

// A value with four decimals and a decimal point, whatever the locale.
std::string FourDecimals(float value) {
    // Room enough for any finite float: at most 39 digits before the point, plus sign, point and
    // four decimals. No terminating zero is written, so the string is cut at the returned end.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 4);
    return std::string(text, result.ptr);
}

// Passes each report on to the view, and after the last one sets the title.
class TitledPasses : public PassObserver {
public:
    explicit TitledPasses(TrainingView& view) : view_(view) {}
    void PassDone(const PassReport& report) override {
        view_.PassDone(report);
        // A run stopped early never has a last pass and so leaves the title alone.
        if (report.last) {
            view_.SetTitle(TrainingTitle(report.mean, report.spread));
        }
    }
    bool StopRequested() override { return view_.StopRequested(); }

private:
    TrainingView& view_;
};

// Ignores the passes of a run that nobody watches.
class UnwatchedPasses : public PassObserver {
public:
    void PassDone(const PassReport&) override {}
};

// The bytes a network holds, which its release gives back to the system.
std::size_t HeldBytes(const std::unique_ptr<CNeuralNet>& network) {
    if (!network) {
        return 0;
    }
    // The network keeps its layer sizes as 32-bit values, the footprint reads them as 16-bit ones.
    const std::vector<uint16_t> sizes(network->LayerSizes.begin(), network->LayerSizes.end());
    return CNeuralNet::FootprintBytes(static_cast<uint16_t>(sizes.size()), sizes.data());
}

} // namespace

void CocktailFloatError::NameCocktail(const CocktailBook& book) {
    if (row_ >= book.Count()) {
        return;
    }
    const Cocktail& cocktail = book.At(row_);
    // This call rewrites the text from its start, so it must come before the details appended
    // below.
    NameCocktail(Windows1252ToUtf8(book.NameAt(row_)));
    for (std::size_t k = 0; k < cocktail.Ingredients.size(); ++k) {
        // Stops at the first share out of range, and ratings are looked at only when all shares
        // fit. Ingredients are numbered from 1 in the message.
        if (!ShareLearnable(cocktail.Ingredients[k].Qtite)) {
            text_ += " : son ingrédient n° " + std::to_string(k + 1) + " a une part de " +
                     std::to_string(cocktail.Ingredients[k].Qtite) + " %, hors de " + std::to_string(kLowestShare) +
                     " à " + std::to_string(kHighestShare);
            return;
        }
    }
    for (float Cocktail::*rating : kCocktailRatings) {
        if (!RatingLearnable(cocktail.*rating)) {
            std::string value;
            AppendRating(value, cocktail.*rating);
            text_ += " : une de ses notes vaut " + value + ", hors de 0 à 1";
            return;
        }
    }
}

void CocktailFloatError::NameCocktail(const std::string& nameUtf8) {
    // Starts again from the base text instead of appending, so naming a cocktail twice does not
    // pile up names.
    text_ = std::string(FloatError::what()) + " en apprenant le cocktail « " + nameUtf8 + " »";
}

std::string TrainingTitle(float mean, float spread) {
    return "Last moy: " + FourDecimals(mean) + "\nLast Max-Min: " + FourDecimals(spread);
}

std::string TrainingTask(TrainingKind kind) {
    return kind == TrainingKind::Rating ? "l'apprentissage du réseau des notes"
                                        : "l'apprentissage du réseau du goût";
}

TrainedNetwork TrainNetwork(TrainingKind kind, const IngredientCatalogue& catalogue, const CocktailBook& book,
                            int32_t passes, RandomGenerator& weights, const LeftOut& leftOut) {
    TrainedNetwork trained;
    // The assignment is the condition: a refusal is stored in the result and returned with a null
    // network.
    if ((trained.refusal = RefuseTraining(kind, catalogue.Count(), LearnedCount(book.Count(), leftOut)))) {
        return trained;
    }
    trained.network = MakeTrainingNetwork(kind, catalogue.Count(), weights);
    const TrainingSet set = BuildTrainingSet(kind, catalogue, book, leftOut);
    UnwatchedPasses unwatched;
    try {
        // The count is used as given, without the extra pass a window run adds. The result can be
        // ignored because nothing here requests a stop.
        RunPasses(*trained.network, set, PassMeanDivisor(kind, set.rows), passes, unwatched);
    } catch (CocktailFloatError& error) {
        // Caught by reference, so the rethrow below carries the same object with the name added.
        error.NameCocktail(book);
        throw;
    }
    return trained;
}

void RunTraining(TrainingKind kind, const IngredientCatalogue& catalogue, const CocktailBook& book,
                 std::unique_ptr<CNeuralNet>& network, bool& trained, TrainingView& view,
                 const LeftOut& leftOut, uint32_t learningThreads) {
    const std::size_t learned = LearnedCount(book.Count(), leftOut);
    if (const auto refusal = RefuseTraining(kind, catalogue.Count(), learned)) {
        view.Tell(*refusal);
        return;
    }
    // The old network is released before the new one is built, so its bytes count as available.
    const std::size_t needed = TrainingRunBytes(kind, catalogue.Count(), learned);
    if (const auto refusal =
            RefuseForMemory(TrainingTask(kind), needed - std::min(needed, HeldBytes(network)))) {
        view.Tell(*refusal);
        return;
    }
    try {
        // The old network goes before the new one is built; from here on the member holds no trained one.
        network.reset();
        trained = false;
        network = MakeTrainingNetwork(kind, catalogue.Count());
        network->ShareLearning(learningThreads);
        const TrainingSet set = BuildTrainingSet(kind, catalogue, book, leftOut);
        // Read before the curves are cleared, so text that holds no number throws with the old
        // curves still shown. The old network is already gone by then.
        const int32_t passes = PassCount(view.TypedPasses());
        view.ClearCurves();
        view.StartProgress(passes);
        TitledPasses titled(view);
        const bool finished = RunPasses(*network, set, PassMeanDivisor(kind, set.rows), passes, titled);
        view.EndProgress();
        // Set last, so an exception from the passes or the progress bar cannot leave a network
        // marked as trained; a stopped run stores false.
        trained = finished;
    } catch (const std::bad_alloc&) {
        // Covers the whole block, so a failed allocation in the network, the training set or a
        // view call gives the same message.
        throw std::runtime_error(OutOfMemoryMessage(TrainingTask(kind)));
    } catch (CocktailFloatError& error) {
        error.NameCocktail(book);
        throw;
    }
}
