#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/HomeBar.h"
#include "knowledge/IngredientFacts.h"
#include "recipes/RecipeNotes.h"
#include <cstddef>
#include <string>
#include <vector>

// What a party needs: the volumes of every ingredient for some cocktails, each for some servings.

// One cocktail of a party.
struct PartyOrder {
    // Its book index.
    std::size_t cocktail = 0;
    int servings = 1;
};

// One ingredient to have, or one family of them.
struct PartyRow {
    // The ingredient's name, or its family's when the row merges several (UTF-8).
    std::string ingredient;
    // Millilitres needed, before any rounding to measures.
    double ml = 0;
    // Whether the bar holds it (or one of the family's).
    bool inBar = false;
    // The catalogue positions it merges, ascending.
    std::vector<std::size_t> positions;
};

// The rows of a party: each line's share of its cocktail's volume times the servings, summed by
// ingredient, the ingredients of one family (a known one, not a suggestion) merged; largest volume first,
// then by name. A line whose Id names no catalogue ingredient is left out.
std::vector<PartyRow> PartyTotals(const std::vector<PartyOrder>& orders, const CocktailBook& book,
                                  const IngredientCatalogue& catalogue, const CatalogueFacts& facts,
                                  const RecipeNotes& notes, const HomeBar& bar);

// The party as text (UTF-8): one line per row, "450 ml Gin" with "(dans le bar)" or "(à acheter)".
std::string PartyText(const std::vector<PartyRow>& rows);
