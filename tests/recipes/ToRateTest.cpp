#include "recipes/ToRate.h"

#include "BookRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(ToRate, OnlyTheUnratedCocktailsOfAMarkedNameAreLeftOut) {
    CocktailBook book{kTestLocale};
    // A rated Margarita already in the book, and one imported under the same name without ratings.
    book.Add("Margarita", MakeCocktail({{1, 60}, {2, 40}}, {0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}));
    book.Add("Margarita", MakeCocktail({{1, 50}, {2, 50}}, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    book.Add("Negroni", MakeCocktail({{1, 100}}, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    RecipeNotes notes;
    EXPECT_TRUE(CocktailsToRate(book, notes).empty());
    RecipeNote mark;
    mark.toRate = true;
    notes.Set("Margarita", mark);
    // Book order: Margarita (rated), Margarita (imported), Negroni; a hand-made Negroni with the same
    // default ratings is learned, its name bearing no mark.
    EXPECT_EQ(CocktailsToRate(book, notes), (LeftOut{false, true, false}));
    notes.Set("Negroni", mark);
    EXPECT_EQ(CocktailsToRate(book, notes), (LeftOut{false, true, true}));
}

} // namespace
