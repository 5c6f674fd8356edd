/*
 * Flattens a catalogue or a book into its list of names, so a test can check an order in one
 * expectation, and compares two of either entry by entry, reporting each difference with its
 * position.
 */
#include "BookFixtures.h"

#include <gtest/gtest.h>

std::vector<std::string> CatalogueNames(const IngredientCatalogue& catalogue) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < catalogue.Count(); ++i) {
        names.push_back(catalogue.At(i).Nom);
    }
    return names;
}

std::vector<std::string> BookNames(const CocktailBook& book) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        names.push_back(book.NameAt(i));
    }
    return names;
}

void ExpectSameCatalogue(const IngredientCatalogue& expected, const IngredientCatalogue& actual) {
    // A different count ends this function here, before At(i) could run past the shorter list; the
    // calling test still goes on.
    ASSERT_EQ(expected.Count(), actual.Count());
    for (std::size_t i = 0; i < expected.Count(); ++i) {
        EXPECT_EQ(expected.At(i), actual.At(i)) << "position " << i;
    }
    EXPECT_EQ(expected.MaxIdIngredient(), actual.MaxIdIngredient());
}

void ExpectSameBook(const CocktailBook& expected, const CocktailBook& actual) {
    ASSERT_EQ(expected.Count(), actual.Count());
    for (std::size_t i = 0; i < expected.Count(); ++i) {
        EXPECT_EQ(expected.NameAt(i), actual.NameAt(i)) << "index " << i;
        const Cocktail& a = expected.At(i);
        const Cocktail& b = actual.At(i);
        EXPECT_EQ(a.Ingredients, b.Ingredients) << "index " << i;
        for (const auto rating : kCocktailRatings) {
            // Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, which == on floats
            // would not.
            EXPECT_EQ(Bits(a.*rating), Bits(b.*rating)) << "index " << i;
        }
    }
}
