#pragma once
#include "book/Catalogue.h"
#include "knowledge/IngredientFacts.h"
#include <optional>
#include <string>
#include <vector>

// One ingredient of a hand-made catalogue with its facts.
struct FactRow {
    std::string name;
    int32_t id = 0;
    IngredientKind kind = IngredientKind::Other;
    std::optional<double> abv;
    std::string family;
    std::string frenchName;
};

// The catalogue of the rows (under the tests' locale) and their facts by catalogue position, the
// families numbered in order of first appearance.
struct FactCatalogue {
    IngredientCatalogue catalogue;
    CatalogueFacts facts;
};
FactCatalogue MakeFactCatalogue(const std::vector<FactRow>& rows);
