#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "learning/TrainingKind.h"
#include "learning/TrainingSet.h"
#include "neural/FloatError.h"
#include "neural/NeuralNet.h"
#include "neural/Random.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Learning rate of both networks: the 32-bit float nearest to 0.3.
inline constexpr float kTrainingLearningRate = 0.3f;
// Gain of both networks.
inline constexpr uint16_t kTrainingGain = 1;
// Smallest error of a pass before its first cocktail is learned.
inline constexpr float kSmallestErrorStart = 10000.0f;

// A fresh network of a kind for a catalogue of n entries, with new random weights (the generator is
// reseeded from the clock). RefuseTraining must have accepted the counts.
std::unique_ptr<CNeuralNet> MakeTrainingNetwork(TrainingKind kind, std::size_t n);
// The same with the weights drawn from the caller's generator (the program's is neither reseeded nor used).
std::unique_ptr<CNeuralNet> MakeTrainingNetwork(TrainingKind kind, std::size_t n, RandomGenerator& weights);

// Number of passes for a typed count: typed + 1, in 32-bit signed arithmetic that wraps.
int32_t PassCount(int32_t typed);

// What one finished pass gives: its mean and spread, the passes done so far, and whether it was the last.
struct PassReport {
    float mean = 0;
    float spread = 0;
    int32_t passesDone = 0;
    bool last = false;
};

// Receives each pass as it ends, so a window can chart it and move its progress bar.
class PassObserver {
public:
    virtual ~PassObserver() = default;
    // Called once per pass, after the pass's statistics are known.
    virtual void PassDone(const PassReport& report) = 0;
    // Asked after each pass but the last whether the user wants the run to end there.
    virtual bool StopRequested() { return false; }
};

// A floating-point error met while one row of a training set, one cocktail of the book, was learned: the
// error's own French text, followed once the book is known by the cocktail's name and what of it the
// networks cannot learn.
class CocktailFloatError : public FloatError {
public:
    CocktailFloatError(Kind kind, std::size_t row) : FloatError(kind), row_(row), text_(FloatError::what()) {}
    // The error's text, with the cocktail once NameCocktail has told it.
    const char* what() const noexcept override { return text_.c_str(); }
    // The row being learned: the cocktail's index in the book.
    std::size_t Row() const { return row_; }
    // Adds the book's cocktail at Row() to the text: its name and its first share or rating outside what
    // the networks can learn, if any.
    void NameCocktail(const CocktailBook& book);
    // Adds a cocktail's name (UTF-8) to the text.
    void NameCocktail(const std::string& nameUtf8);

private:
    std::size_t row_;
    std::string text_;
};

// Learns every row of the set once per pass, in row order, for `passes` passes (none when not above 0),
// reporting each pass; divisor is the pass mean's divisor. Returns false when the observer stopped it
// before the last pass, true otherwise. A floating-point error of Learn comes out as a CocktailFloatError
// naming its row; other errors pass through. Throws std::invalid_argument when the network's input or
// output size does not match the set, or divisor is 0.
bool RunPasses(CNeuralNet& net, const TrainingSet& set, uint32_t divisor, int32_t passes,
               PassObserver& observer);

// The chart title after the last pass: "Last moy: %0.4f\nLast Max-Min: %0.4f" (UTF-8, decimal point).
std::string TrainingTitle(float mean, float spread);

// The window's side of a training run: reading the typed count, the curves, the title and the progress
// bar. Any of these may throw; the run then stops where it stands.
class TrainingView : public PassObserver {
public:
    // Shows a plain message (French, UTF-8): the run is refused.
    virtual void Tell(const std::string& message) = 0;
    // The whole number typed for the passes; throws when the text holds none.
    virtual int32_t TypedPasses() = 0;
    // Removes every point of both curves.
    virtual void ClearCurves() = 0;
    // Sets the progress bar's maximum to the pass count, then its position to 0; throws when the count
    // is negative, which no progress bar accepts.
    virtual void StartProgress(int32_t passes) = 0;
    // Replaces the chart's title (UTF-8, a line feed between its lines).
    virtual void SetTitle(const std::string& title) = 0;
    // Sets the progress bar's position back to 0.
    virtual void EndProgress() = 0;
};

// A network of a kind trained as a training run trains it, without a window: fresh weights from the
// caller's generator, the training set of the book, `passes` passes (none when not above 0). Gives the
// refusal (French, UTF-8) of a book it cannot learn instead; the cocktails flagged in leftOut are not
// learned. Errors of Learn pass through.
struct TrainedNetwork {
    std::unique_ptr<CNeuralNet> network;
    std::optional<std::string> refusal;
};
TrainedNetwork TrainNetwork(TrainingKind kind, const IngredientCatalogue& catalogue, const CocktailBook& book,
                            int32_t passes, RandomGenerator& weights, const LeftOut& leftOut = {});

// What a training run of a kind is called in messages ("l'apprentissage du réseau des notes").
std::string TrainingTask(TrainingKind kind);

// One training run of a kind: refuses (through view.Tell) a book it cannot learn or a network the
// memory available cannot hold, leaving `network` and `trained` as they were; otherwise replaces
// `network` by a fresh one sized for the catalogue (`trained` becomes false from there), builds the
// training set, learns it for the typed count + 1 passes while reporting every pass, sets the title after
// the last pass, and finally sets `trained`. An error stops the run where it stands, and so does the
// view between two passes (the progress bar then goes back to 0): the network then stays untrained. An
// allocation that fails is reported as a French std::runtime_error ("Mémoire insuffisante pour …").
// The cocktails flagged in leftOut are not learned (nor counted in the book's size for the refusals).
// learningThreads above 1 lets the steps of a big catalogue's network be shared among that many threads
// (CNeuralNet::ShareLearning), which changes no value; 1 keeps the whole run on the calling thread.
void RunTraining(TrainingKind kind, const IngredientCatalogue& catalogue, const CocktailBook& book,
                 std::unique_ptr<CNeuralNet>& network, bool& trained, TrainingView& view,
                 const LeftOut& leftOut = {}, uint32_t learningThreads = 1);
