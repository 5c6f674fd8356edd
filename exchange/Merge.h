#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFormat.h"
#include "exchange/Exchange.h"
#include <cstddef>
#include <optional>
#include <vector>

// What an import adds to a catalogue and a book, worked out before anything changes.
struct ImportPlan {
    // The new catalogue ingredients with their Ids, in the order they are to be added.
    std::vector<Ingredient> ingredients;
    // The file's ingredients that the catalogue already held under the same name.
    std::size_t ingredientsFound = 0;
    // The new cocktails, their lines named and numbered as in the catalogue, in the file's order.
    std::vector<CocktailRecord> cocktails;
    // The file's cocktails that the book already held (same name, lines and ratings).
    std::size_t cocktailsFound = 0;
};

// An import worked out, or why it is refused.
struct PlannedImport {
    ImportPlan plan;
    std::optional<ExchangeRefusal> refusal;
};

// Works out how an imported book merges into a catalogue and a book. An ingredient takes the Id of
// the catalogue entry of exactly its name (of several, the one with the Id it came with, else the
// first in catalogue order); otherwise it is added under the Id it came with
// when no catalogue entry or cocktail line uses that Id, else under a new one (MaxIdIngredient + 1).
// Every imported cocktail is added but one that the book already holds under the same name with the
// same lines and ratings (equal once written with the six decimals of the data files). Refused when the
// catalogue or the book would grow past what the data files hold, or when no Id is left to issue.
PlannedImport PlanImport(const ImportedBook& imported, const IngredientCatalogue& catalogue,
                         const CocktailBook& book);

// Adds what a plan adds to the catalogue (raising MaxIdIngredient) and the book.
void ApplyImport(const ImportPlan& plan, IngredientCatalogue& catalogue, CocktailBook& book);
// The same, moving the plan's cocktails into the book rather than copying them: a large import then holds
// its cocktails once.
void ApplyImport(ImportPlan&& plan, IngredientCatalogue& catalogue, CocktailBook& book);

// A French summary (UTF-8) of how many ingredients and cocktails an import added or found already there.
std::string DescribeImport(const ImportPlan& plan);
