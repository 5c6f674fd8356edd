#pragma once
#include "book/Catalogue.h"
#include "learning/TrainingKind.h"
#include "neural/NeuralNet.h"
#include "neural/Random.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The best distance before any candidate passed the rating gate.
inline constexpr float kNoDistance = 1000.0f;

// The slider positions and check boxes of a wanted cocktail, as the window reads them.
struct WantedPositions {
    // The rating to exceed, in whole percent (0 to 100).
    int32_t rating = 50;
    // The wanted value of each taste criterion, in whole percent.
    std::array<int32_t, kTasteCriteria> taste{50, 50, 50, 50, 50};
    // Whether each criterion counts in the taste distance.
    std::array<bool, kTasteCriteria> ticked{};
};

// What the user asks of a generated cocktail.
struct WantedCocktail {
    // The rating to exceed, in whole percent (0 to 100).
    int32_t rating = 50;
    // The wanted value of each taste criterion, as a fraction.
    std::array<float, kTasteCriteria> taste{};
    // Whether each criterion counts in the taste distance.
    std::array<bool, kTasteCriteria> ticked{};
};

// The wanted cocktail of some positions: each taste position becomes the float nearest to position / 100.
WantedCocktail WantedFromPositions(const WantedPositions& positions);

// One random candidate: a catalogue position and a share (whole tenths, ten in all) per line.
struct Candidate {
    std::vector<uint16_t> positions;
    std::vector<float> shares;

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// Draws a candidate of `lines` lines over a catalogue of `size` entries: first every position
// (draw mod size), then the shares (draw mod remainder tenths for each line but the last, which takes
// what remains). `draw` yields whole numbers from 0 to 32767.
template <class Draw> void DrawCandidate(Draw&& draw, uint16_t size, uint16_t lines, Candidate& candidate);

// Adds each line's share, in line order, at its position of an ingredient vector, so a position drawn
// twice holds the sum of its shares.
void AddCandidateShares(const Candidate& candidate, float* vector);
// Writes a candidate's ingredient vector into `size` floats: zeros, then AddCandidateShares.
void BuildCandidateVector(const Candidate& candidate, uint16_t size, float* vector);

// Whether a predicted rating passes the gate: wanted < rating × 100, compared unrounded.
bool PassesRatingGate(int32_t wanted, float rating);
// The taste distance: the 32-bit sum, criterion by criterion, of |wanted - predicted| over ticked criteria.
float TasteDistance(const WantedCocktail& wanted, const float* predicted);

// What one try gives: its candidate, its predicted rating, whether it passed the gate, and its taste
// distance when it did.
struct TryReport {
    const Candidate* candidate = nullptr;
    float rating = 0;
    bool passed = false;
    float distance = 0;
    // The predicted taste when it passed (kTasteCriteria values), else nullptr.
    const float* taste = nullptr;
};

// Receives each try, so a window can chart it and move its progress bar.
class TryObserver {
public:
    virtual ~TryObserver() = default;
    // Called in every try as soon as the rating is predicted, before the gate.
    virtual void Rated(float rating) = 0;
    // Called for a try that passed the gate, as soon as its distance is known.
    virtual void Measured(float distance) = 0;
    // Called once per try as it ends, gated or not.
    virtual void TryDone(const TryReport& report) = 0;
    // Asked after each try but the last whether the user wants the run to end there.
    virtual bool StopRequested() { return false; }
};

// The result of a generation run: the best distance (kNoDistance when nothing passed) and the best
// candidate's lines.
struct GenerationOutcome {
    float bestDistance = kNoDistance;
    Candidate best;

    // Whether at least one candidate passed the rating gate.
    bool Found() const { return bestDistance != kNoDistance; }
};

// Why a generation run cannot go on (French, UTF-8), or none: no line per candidate or more than 65535,
// an empty or oversized catalogue, or networks whose sizes do not fit this catalogue.
std::optional<std::string> RefuseGeneration(int32_t lines, std::size_t catalogueSize, const CNeuralNet& notes,
                                            const CNeuralNet& gout);
// The same for the lines and the catalogue alone, before there are networks to look at.
std::optional<std::string> RefuseDrawing(int32_t lines, std::size_t catalogueSize);

// What the tries draw from: a generator, and the catalogue positions a line can take (line j takes
// positions[draw mod count]). The generator tab draws with the program's generator among every position.
struct DrawSource {
    RandomGenerator& random;
    // At least one position, each below the catalogue's size, at most 65535 of them.
    const std::vector<uint16_t>& positions;
};

// Every position of a catalogue of `size` entries, in order: the generator tab's positions.
std::vector<uint16_t> AllPositions(uint16_t size);

// Makes `tries` tries (none when not above 0) with the source's generator, which the caller has
// reseeded, and reports each; a candidate replaces the best only when strictly closer. The observer may
// end the tries early: the outcome is then that of the tries made. RefuseGeneration must have accepted
// the settings. The networks are only read (Propagate's outputs and errors, nothing written). Errors of the
// networks pass through. The candidates are drawn and scored a batch at a time (kEvaluationBatch), then
// reported in order, each with the generator as its own draws left it: an observer, a stop or an error sees
// the tries as if made one by one, and an observer that draws from the generator changes the later tries.
GenerationOutcome MakeTries(const CNeuralNet& notes, const CNeuralNet& gout, uint16_t catalogueSize,
                            uint16_t lines, int32_t tries, const WantedCocktail& wanted,
                            const DrawSource& source, TryObserver& observer);

// One listed line of the generated cocktail.
struct GeneratedRow {
    // Name of the catalogue entry (Windows-1252 bytes).
    std::string nom;
    // Share in whole percent.
    int32_t percent = 0;
    // Id of the catalogue entry.
    int32_t id = 0;

    friend bool operator==(const GeneratedRow&, const GeneratedRow&) = default;
};

// The rows of a candidate, in line order, leaving out lines without share; names and Ids from the catalogue.
std::vector<GeneratedRow> GeneratedRows(const Candidate& candidate, const IngredientCatalogue& catalogue);

#include "learning/GenerationDraw.inl"
