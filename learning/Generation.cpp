#include "learning/Generation.h"

#include "book/Ingredient.h"
#include "learning/Fractions.h"
#include "neural/Random.h"
#include <algorithm>
#include <cmath>

WantedCocktail WantedFromPositions(const WantedPositions& positions) {
    WantedCocktail wanted;
    wanted.rating = positions.rating;
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        // Taste becomes a fraction to compare with the network's outputs, while the rating stays
        // in percent because the gate scales the prediction instead.
        wanted.taste[i] = Hundredths(positions.taste[i]);
    }
    wanted.ticked = positions.ticked;
    return wanted;
}

void AddCandidateShares(const Candidate& candidate, float* vector) {
    for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
        float& value = vector[candidate.positions[j]];
        // Adds to what is there, so the vector must hold zeros beforehand for the result to be
        // this candidate alone.
        value = value + candidate.shares[j];
    }
}

void BuildCandidateVector(const Candidate& candidate, uint16_t size, float* vector) {
    std::fill(vector, vector + size, 0.0f);
    AddCandidateShares(candidate, vector);
}

// The comparison is strict: with 50 wanted, a rating of 0.5 gives exactly 50 and does not pass. A
// NaN rating does not pass either.
bool PassesRatingGate(int32_t wanted, float rating) {
    // rating × 100 is exact in double (24 + 7 significant bits), so this is the unrounded comparison.
    return static_cast<double>(wanted) < static_cast<double>(rating) * 100.0;
}

float TasteDistance(const WantedCocktail& wanted, const float* predicted) {
    // With no criterion ticked the distance stays 0, so the first candidate through the gate
    // remains the best.
    float distance = 0;
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        if (wanted.ticked[i]) {
            const long double difference =
                static_cast<long double>(wanted.taste[i]) - static_cast<long double>(predicted[i]);
            // The sum is rounded to float after every criterion; keeping it in long double or
            // changing the order could alter the last bits, and with them which candidate is
            // closest.
            distance = static_cast<float>(std::fabs(difference) + static_cast<long double>(distance));
        }
    }
    return distance;
}

std::optional<std::string> RefuseDrawing(int32_t lines, std::size_t catalogueSize) {
    if (lines <= 0) {
        return "Donner au moins un ingrédient par cocktail généré.";
    }
    // The cast is sound because negative counts were turned away above.
    if (static_cast<std::size_t>(lines) > kMaxEntries) {
        return "Un cocktail généré a au plus 65535 ingrédients.";
    }
    if (catalogueSize == 0) {
        return "Le catalogue ne contient aucun ingrédient : il n'y a rien à tirer.";
    }
    if (catalogueSize > kMaxEntries) {
        return "Le catalogue contient trop d'ingrédients pour la génération (65535 au plus).";
    }
    return std::nullopt;
}

std::optional<std::string> RefuseGeneration(int32_t lines, std::size_t catalogueSize, const CNeuralNet& notes,
                                            const CNeuralNet& gout) {
    if (auto refusal = RefuseDrawing(lines, catalogueSize)) {
        return refusal;
    }
    const auto fits = [catalogueSize](const CNeuralNet& net, std::size_t outputs) {
        // The size tests come before front() and back(), which need a vector that is not empty.
        return net.LayerCount >= 2 && net.LayerSizes.size() == net.LayerCount &&
               net.LayerSizes.front() == catalogueSize && net.LayerSizes.back() == outputs;
    };
    if (!fits(notes, 1) || !fits(gout, kTasteCriteria)) {
        return "Les RNA ont été équilibrés pour un autre catalogue d'ingrédients : équilibrez-les à nouveau.";
    }
    return std::nullopt;
}

std::vector<uint16_t> AllPositions(uint16_t size) {
    std::vector<uint16_t> positions(size);
    // size is at most 65535, so p can reach it and end the loop without wrapping round to 0.
    for (uint16_t p = 0; p < size; ++p) {
        positions[p] = p;
    }
    return positions;
}

GenerationOutcome MakeTries(const CNeuralNet& notes, const CNeuralNet& gout, uint16_t catalogueSize,
                            uint16_t lines, int32_t tries, const WantedCocktail& wanted,
                            const DrawSource& source, TryObserver& observer) {
    GenerationOutcome outcome;
    // The tries only read the networks, and a try's draws never depend on what the networks said of the
    // tries before: the candidates of a batch of tries are drawn first, each network scores the batch at
    // once (Evaluate's outputs bit for bit, the last layer's sums of the candidates side by side), then the
    // tries are reported one after the other. Before each is reported, the generator is put back in the
    // state that try's draws left it in, so that whatever happens then (a stop, an error) finds it as after
    // tries made one by one; an error of a network is raised by Evaluate, at the try where it arises.
    constexpr uint32_t batch = kEvaluationBatch;
    BatchScratch notesBatch(notes);
    BatchScratch goutBatch(gout);
    EvaluationScratch notesRoom(notes);
    EvaluationScratch goutRoom(gout);
    RandomGenerator& random = source.random;
    const auto draw = [&random] { return random.Draw(); };
    const std::vector<uint16_t>& pool = source.positions;
    const auto poolSize = static_cast<uint16_t>(pool.size());
    std::array<Candidate, batch> candidates;
    // The generator as each try's draws left it.
    std::array<RandomGenerator, batch> drawn;
    // All zeros between batches: each try writes its few positions and clears them again afterwards.
    std::vector<float> vectors(std::size_t{batch} * catalogueSize, 0.0f);
    std::array<float*, batch> vector{};
    for (uint32_t b = 0; b < batch; ++b) {
        vector[b] = vectors.data() + std::size_t{b} * catalogueSize;
    }
    std::array<float, batch> ratings{};
    std::array<bool, batch> rated{};
    // The tries that passed the gate, their vectors, and the taste of each (slot: its place among them).
    std::array<const float*, batch> gated{};
    std::array<int32_t, batch> slot{};
    std::array<float, std::size_t{batch} * kTasteCriteria> tastes{};
    std::array<bool, batch> tasted{};
    std::array<float, kTasteCriteria> taste{};
    bool stopped = false;
    for (int32_t t = 0; t < tries && !stopped;) {
        const auto count = static_cast<uint32_t>(std::min<int64_t>(batch, int64_t{tries} - t));
        for (uint32_t b = 0; b < count; ++b) {
            Candidate& candidate = candidates[b];
            // A draw picks an index into the pool: over every position, index and position are the same.
            DrawCandidate(draw, poolSize, lines, candidate);
            for (uint16_t& position : candidate.positions) {
                position = pool[position];
            }
            AddCandidateShares(candidate, vector[b]);
            drawn[b] = random;
        }
        notes.EvaluateMany(vector.data(), count, ratings.data(), rated.data(), notesBatch);
        uint32_t passing = 0;
        for (uint32_t b = 0; b < count; ++b) {
            slot[b] = -1;
            if (rated[b] && PassesRatingGate(wanted.rating, ratings[b])) {
                slot[b] = static_cast<int32_t>(passing);
                gated[passing++] = vector[b];
            }
        }
        gout.EvaluateMany(gated.data(), passing, tastes.data(), tasted.data(), goutBatch);
        uint32_t reported = count;
        for (uint32_t b = 0; b < count; ++b) {
            random = drawn[b];
            TryReport report;
            report.candidate = &candidates[b];
            report.rating = ratings[b];
            if (!rated[b]) {
                notes.Evaluate(vector[b], &report.rating, notesRoom);
            }
            observer.Rated(report.rating);
            if (PassesRatingGate(wanted.rating, report.rating)) {
                const float* predicted = nullptr;
                if (slot[b] >= 0 && tasted[static_cast<uint32_t>(slot[b])]) {
                    predicted = tastes.data() + static_cast<std::size_t>(slot[b]) * kTasteCriteria;
                } else {
                    gout.Evaluate(vector[b], taste.data(), goutRoom);
                    predicted = taste.data();
                }
                report.passed = true;
                report.distance = TasteDistance(wanted, predicted);
                report.taste = predicted;
                observer.Measured(report.distance);
                if (report.distance < outcome.bestDistance) {
                    outcome.bestDistance = report.distance;
                    outcome.best = candidates[b];
                }
            }
            observer.TryDone(report);
            if (t + static_cast<int32_t>(b) + 1 < tries && observer.StopRequested()) {
                stopped = true;
                reported = b + 1;
                break;
            }
            // The observer drew from the generator: the rest of the batch is drawn again from where it is.
            if (random.State() != drawn[b].State()) {
                reported = b + 1;
                break;
            }
        }
        for (uint32_t b = 0; b < count; ++b) {
            for (const uint16_t position : candidates[b].positions) {
                vector[b][position] = 0.0f;
            }
        }
        t += static_cast<int32_t>(reported);
    }
    return outcome;
}

std::vector<GeneratedRow> GeneratedRows(const Candidate& candidate, const IngredientCatalogue& catalogue) {
    std::vector<GeneratedRow> rows;
    for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
        // Lines are listed one by one without merging, so a position drawn twice with shares gives
        // two rows.
        if (candidate.shares[j] == 0.0f) {
            continue;
        }
        const Ingredient& entry = catalogue.At(candidate.positions[j]);
        rows.push_back({entry.Nom, WholePercent(candidate.shares[j]), entry.Id});
    }
    return rows;
}
