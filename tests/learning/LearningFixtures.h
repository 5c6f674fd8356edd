#pragma once
#include "BookRecords.h"
#include "FixedSecond.h"
#include "FloatBits.h"
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include "neural/NeuralNet.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A cocktail with lines (Id, Qtite) and a Note; the taste criteria are given in order.
Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, float note,
                      std::vector<float> taste = {0, 0, 0, 0, 0});

// Sets every weight of a gap, in storage order.
void SetWeights(CNeuralNet& net, std::size_t gap, const std::vector<float>& weights);
