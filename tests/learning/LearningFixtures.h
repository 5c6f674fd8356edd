#pragma once
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include "neural/NeuralNet.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A catalogue of the given names with the given Ids.
IngredientCatalogue MakeCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries);

// A cocktail with lines (Id, Qtite) and a Note; the taste criteria are given in order.
Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, float note,
                      std::vector<float> taste = {0, 0, 0, 0, 0});

// Fixes the program's clock at a second while alive, and restores the real clock after.
class FixedClock {
public:
    explicit FixedClock(int64_t second);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// Sets every weight of a gap, in storage order.
void SetWeights(CNeuralNet& net, std::size_t gap, const std::vector<float>& weights);

// The raw bits of a float, for exact comparisons.
uint32_t Bits(float value);
