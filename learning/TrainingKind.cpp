/*
 * Fixes the shape of each network and what it learns from a cocktail. The layer sizes, the mean's
 * divisor and the size limit all derive from HiddenFactor and TargetCount, so they change
 * together.
 */
#include "learning/TrainingKind.h"

#include "book/Ingredient.h"

namespace {

// Hidden layer size per catalogue entry.
std::size_t HiddenFactor(TrainingKind kind) {
    return kind == TrainingKind::Rating ? 3 : 2;
}

} // namespace

std::size_t TargetCount(TrainingKind kind) {
    return kind == TrainingKind::Rating ? 1 : kTasteCriteria;
}

// The casts wrap silently, so n must first pass RefuseTraining. A rating network on 100
// ingredients gets 100, 300 and 1.
std::array<uint16_t, 3> TrainingLayerSizes(TrainingKind kind, std::size_t n) {
    return {static_cast<uint16_t>(n), static_cast<uint16_t>(HiddenFactor(kind) * n),
            static_cast<uint16_t>(TargetCount(kind))};
}

uint32_t PassMeanDivisor(TrainingKind kind, std::size_t b) {
    return static_cast<uint32_t>(TargetCount(kind) * b);
}

// The caller provides room for TargetCount(kind) floats; the order written here ties each output
// to its criterion.
void WriteTargets(TrainingKind kind, const Cocktail& cocktail, float* targets) {
    if (kind == TrainingKind::Rating) {
        targets[0] = cocktail.Note;
        return;
    }
    targets[0] = cocktail.Beaute;
    targets[1] = cocktail.Arome;
    targets[2] = cocktail.Fraicheur;
    targets[3] = cocktail.Douceur;
    targets[4] = cocktail.Longueur;
}

std::optional<std::string> RefuseTraining(TrainingKind kind, std::size_t n, std::size_t b) {
    if (b == 0) {
        return "Le livre ne contient aucun cocktail : il n'y a rien à apprendre.";
    }
    if (b > kMaxEntries) {
        return "Le livre contient trop de cocktails pour l'apprentissage (65535 au plus).";
    }
    // The hidden layer is the widest relative to n, so it sets the limit: 65535 / 3 allows 21845
    // ingredients for ratings.
    const std::size_t most = kMaxEntries / HiddenFactor(kind);
    if (n > most) {
        return "Le catalogue contient trop d'ingrédients pour ce réseau (" + std::to_string(most) +
               " au plus).";
    }
    return std::nullopt;
}
