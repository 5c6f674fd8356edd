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
        wanted.taste[i] = Hundredths(positions.taste[i]);
    }
    wanted.ticked = positions.ticked;
    return wanted;
}

void AddCandidateShares(const Candidate& candidate, float* vector) {
    for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
        float& value = vector[candidate.positions[j]];
        value = value + candidate.shares[j];
    }
}

void BuildCandidateVector(const Candidate& candidate, uint16_t size, float* vector) {
    std::fill(vector, vector + size, 0.0f);
    AddCandidateShares(candidate, vector);
}

bool PassesRatingGate(int32_t wanted, float rating) {
    // rating × 100 is exact in double (24 + 7 significant bits), so this is the unrounded comparison.
    return static_cast<double>(wanted) < static_cast<double>(rating) * 100.0;
}

float TasteDistance(const WantedCocktail& wanted, const float* predicted) {
    float distance = 0;
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        if (wanted.ticked[i]) {
            const long double difference =
                static_cast<long double>(wanted.taste[i]) - static_cast<long double>(predicted[i]);
            distance = static_cast<float>(std::fabs(difference) + static_cast<long double>(distance));
        }
    }
    return distance;
}

std::optional<std::string> RefuseDrawing(int32_t lines, std::size_t catalogueSize) {
    if (lines <= 0) {
        return "Donner au moins un ingrédient par cocktail généré.";
    }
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
    for (uint16_t p = 0; p < size; ++p) {
        positions[p] = p;
    }
    return positions;
}

GenerationOutcome MakeTries(const CNeuralNet& notes, const CNeuralNet& gout, uint16_t catalogueSize,
                            uint16_t lines, int32_t tries, const WantedCocktail& wanted,
                            const DrawSource& source, TryObserver& observer) {
    GenerationOutcome outcome;
    // The tries only read the networks: Evaluate gives Propagate's outputs and errors bit for bit without
    // writing a record, at a fraction of its cost for a candidate's few lines.
    EvaluationScratch notesRoom(notes);
    EvaluationScratch goutRoom(gout);
    RandomGenerator& random = source.random;
    const auto draw = [&random] { return random.Draw(); };
    const std::vector<uint16_t>& pool = source.positions;
    const auto poolSize = static_cast<uint16_t>(pool.size());
    Candidate candidate;
    // All zeros between tries: each try writes its few positions and clears them again afterwards.
    std::vector<float> vector(catalogueSize, 0.0f);
    std::array<float, kTasteCriteria> taste{};
    for (int32_t t = 0; t < tries; ++t) {
        // A draw picks an index into the pool: over every position, index and position are the same.
        DrawCandidate(draw, poolSize, lines, candidate);
        for (uint16_t& position : candidate.positions) {
            position = pool[position];
        }
        AddCandidateShares(candidate, vector.data());
        TryReport report;
        report.candidate = &candidate;
        notes.Evaluate(vector.data(), &report.rating, notesRoom);
        observer.Rated(report.rating);
        if (PassesRatingGate(wanted.rating, report.rating)) {
            gout.Evaluate(vector.data(), taste.data(), goutRoom);
            report.passed = true;
            report.distance = TasteDistance(wanted, taste.data());
            report.taste = taste.data();
            observer.Measured(report.distance);
            if (report.distance < outcome.bestDistance) {
                outcome.bestDistance = report.distance;
                outcome.best = candidate;
            }
        }
        for (const uint16_t position : candidate.positions) {
            vector[position] = 0.0f;
        }
        observer.TryDone(report);
        if (t + 1 < tries && observer.StopRequested()) {
            break;
        }
    }
    return outcome;
}

std::vector<GeneratedRow> GeneratedRows(const Candidate& candidate, const IngredientCatalogue& catalogue) {
    std::vector<GeneratedRow> rows;
    for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
        if (candidate.shares[j] == 0.0f) {
            continue;
        }
        const Ingredient& entry = catalogue.At(candidate.positions[j]);
        rows.push_back({entry.Nom, WholePercent(candidate.shares[j]), entry.Id});
    }
    return rows;
}
