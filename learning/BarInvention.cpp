/*
 * Turns the book into rated mixes, trains a predictor on them and runs the search with it, so a
 * refusal can come from the mix count or from Invent itself.
 */
#include "learning/BarInvention.h"

#include "learning/Predictor.h"

InventionOutcome InventWithPredictor(const CatalogueFacts& facts, const FamilyPairTest& classicPair,
                                     const IngredientCatalogue& catalogue, const CocktailBook& book,
                                     const std::vector<std::size_t>& barPositions,
                                     const InventionSettings& settings, const std::vector<bool>& leaveOut) {
    const std::vector<RatedMix> mixes = RatedMixes(catalogue, book, leaveOut);
    // Judges the number of mixes left after leaveOut, before any training is done.
    if (auto refusal = RefusePrediction(mixes.size())) {
        InventionOutcome outcome;
        outcome.refusal = std::move(refusal);
        return outcome;
    }
    const Predictor predictor = Predictor::Train(mixes, facts);
    // The rules get the whole book: leaveOut limits only what the predictor learns.
    const InventionRules rules(facts, catalogue, book, classicPair);
    return Invent(predictor, rules, catalogue, book, barPositions, settings);
}
