#pragma once
#include "BookRecords.h"
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "exchange/Exchange.h"
#include "exchange/Merge.h"
#include <string>
#include <string_view>

// A catalogue and a book ordered under the pinned test locale.
struct TestBook {
    IngredientCatalogue catalogue{kTestLocale};
    CocktailBook book{kTestLocale};
};

// Reads an interchange file and merges it into the book, failing the test when it is refused;
// returns the plan that was applied.
ImportPlan ImportInto(TestBook& target, ExchangeFormat format, std::string_view bytes);

// Expects the same catalogue (names, Ids, order, MaxIdIngredient) and the same book (names, order,
// lines, ratings bit for bit); each line of got carries its catalogue name.
void ExpectSameRecords(const TestBook& expected, const TestBook& got);

// The readable name of a format, for parameterised test names.
std::string FormatName(ExchangeFormat format);
