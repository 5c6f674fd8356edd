#pragma once
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The locale every ordering test pins, whatever the environment says.
inline const std::string kTestLocale = "fr";

// A catalogue of the given (Nom, Id) entries, added in this order, ordered under kTestLocale.
IngredientCatalogue MakeCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries);

// A cocktail with lines (Id, Qtite) and the six ratings in file order (those not given are 0).
Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, std::vector<float> ratings);
