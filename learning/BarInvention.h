#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "knowledge/IngredientFacts.h"
#include "learning/Invention.h"
#include "learning/InventionRules.h"
#include <cstddef>
#include <vector>

// An invention as the bar's dialog and `calvora-book invent` make it: the predictor learns the book,
// then the search invents from the bar under the rules of the facts, the book and the classic pairings.
// A book the predictor cannot learn from gives its refusal. The cocktails flagged in leaveOut (those still
// to be rated; one flag per cocktail, or empty) are not learned.
InventionOutcome InventWithPredictor(const CatalogueFacts& facts, const FamilyPairTest& classicPair,
                                     const IngredientCatalogue& catalogue, const CocktailBook& book,
                                     const std::vector<std::size_t>& barPositions,
                                     const InventionSettings& settings, const std::vector<bool>& leaveOut = {});
