#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "knowledge/IngredientFacts.h"
#include "learning/Invention.h"
#include <cstddef>
#include <vector>

// Checks that every proposal follows every rule of a drink, each rule worked out here from the facts, the
// book and the classic pairings rather than through the invention's own code: lines from the bar, at
// least two and at most maxLines, whole shares adding up to 100, a base, no family twice but spirits,
// herbs and spices, no kind above the book's largest share under its cap, families that go together,
// families that no book cocktail has, five sets of families for five proposals, and the strength.
void ExpectEveryRule(const CatalogueFacts& facts, const IngredientCatalogue& catalogue, const CocktailBook& book,
                     const FamilyPairTest& classicPair, const std::vector<std::size_t>& inBar,
                     std::size_t maxLines, const std::vector<InventedProposal>& proposals);
