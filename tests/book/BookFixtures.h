#pragma once
#include "FloatBits.h"
#include "TestFiles.h"
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The locale every ordering test pins, whatever the environment says.
inline const std::string kTestLocale = "fr";

// A catalogue of the given (Nom, Id) entries, added in this order, ordered under kTestLocale.
IngredientCatalogue MakeCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries);

// A cocktail with lines (Id, Qtite) and the six ratings in file order.
Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, std::vector<float> ratings);

// The names of a catalogue in catalogue order.
std::vector<std::string> CatalogueNames(const IngredientCatalogue& catalogue);
// The names of a book in book order.
std::vector<std::string> BookNames(const CocktailBook& book);

// Expects two catalogues to hold the same records in the same order.
void ExpectSameCatalogue(const IngredientCatalogue& expected, const IngredientCatalogue& actual);
// Expects two books to hold the same names and cocktails (ratings bit for bit) in the same order.
void ExpectSameBook(const CocktailBook& expected, const CocktailBook& actual);

// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
