/*
 * Builds cocktails and presets network weights for tests.
 */
#include "LearningFixtures.h"

Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, float note,
                      std::vector<float> taste) {
    // The note goes first: 0.8 with {0.3, 0.6} becomes {0.8, 0.3, 0.6}.
    taste.insert(taste.begin(), note);
    return MakeCocktail(lines, std::move(taste));
}

void SetWeights(CNeuralNet& net, std::size_t gap, const std::vector<float>& weights) {
    // A shorter list leaves the remaining links unchanged.
    for (std::size_t e = 0; e < weights.size(); ++e) {
        net.Links[gap][e].Weight = weights[e];
    }
}
