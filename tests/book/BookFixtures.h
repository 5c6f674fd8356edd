#pragma once
#include "BookRecords.h"
#include "FloatBits.h"
#include "SavedBook.h"
#include "TestFiles.h"
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The names of a catalogue in catalogue order.
std::vector<std::string> CatalogueNames(const IngredientCatalogue& catalogue);
// The names of a book in book order.
std::vector<std::string> BookNames(const CocktailBook& book);

// Expects two catalogues to hold the same records in the same order.
void ExpectSameCatalogue(const IngredientCatalogue& expected, const IngredientCatalogue& actual);
// Expects two books to hold the same names and cocktails (ratings bit for bit) in the same order.
void ExpectSameBook(const CocktailBook& expected, const CocktailBook& actual);
