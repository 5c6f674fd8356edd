/*
 * Orders for a party, each a cocktail's index in the book and a number of servings, are totalled
 * into one shopping row per ingredient or family. The totals draw on the book for shares, the
 * notes for glass volumes, the facts for families and the bar for what is in stock. The rows are
 * then written out as French text.
 */
#include "recipes/PartyList.h"

#include "BookRecords.h"
#include "RecipeFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(PartyList, VolumesByIngredientFamiliesMergedAndTheBarTicked) {
    const FactCatalogue made = MakeFactCatalogue({
        {"Gin", 1, IngredientKind::Spirit, 40, "Gin", "Gin"},
        {"Fresh Lemon Juice", 2, IngredientKind::Citrus, 0, "Citron", "Jus de citron"},
        {"Lemon juice", 3, IngredientKind::Citrus, 0, "Citron", "Jus de citron"},
        {"Sugar syrup", 4, IngredientKind::Sweetener, 0, "Sirop de sucre", "Sirop"},
        {"Soda", 5, IngredientKind::Carbonated, 0, "", ""},
    });
    CocktailBook book{kTestLocale};
    book.Add("Gin Fizz", MakeCocktail({{1, 40}, {2, 20}, {4, 10}, {5, 30}}, {}));
    book.Add("Gin Sour", MakeCocktail({{1, 50}, {3, 30}, {4, 20}}, {}));
    RecipeNotes notes;
    notes.Entry("Gin Fizz").volume = 150;
    // Holds ingredient 3 but not 2, so the merged lemon row is in stock through one member only.
    const HomeBar bar({3, 5});
    // Gin Fizz is index 0, Gin Sour index 1 (90 ml by default); an order of no servings counts nothing.
    const std::vector<PartyRow> rows =
        PartyTotals({{0, 4}, {1, 10}, {1, 0}}, book, made.catalogue, made.facts, notes, bar);
    ASSERT_EQ(rows.size(), 4u);
    // Gin: 0.4 × 150 × 4 + 0.5 × 90 × 10 = 240 + 450.
    EXPECT_EQ(rows[0].ingredient, "Gin");
    EXPECT_DOUBLE_EQ(rows[0].ml, 690);
    EXPECT_FALSE(rows[0].inBar);
    // The two lemon juices merged under their family: 0.2 × 150 × 4 + 0.3 × 90 × 10 = 120 + 270; the bar
    // holds one of them.
    EXPECT_EQ(rows[1].ingredient, "Citron");
    EXPECT_DOUBLE_EQ(rows[1].ml, 390);
    EXPECT_TRUE(rows[1].inBar);
    // Ingredient 2 comes from the Fizz and 3 from the Sour; the row keeps both positions.
    EXPECT_EQ(rows[1].positions.size(), 2u);
    // Syrup: 60 + 180; soda, of no family: 180.
    EXPECT_EQ(rows[2].ingredient, "Sugar syrup");
    // A family with a single member here keeps the ingredient's own name, not "Sirop de sucre".
    EXPECT_DOUBLE_EQ(rows[2].ml, 240);
    EXPECT_EQ(rows[3].ingredient, "Soda");
    EXPECT_DOUBLE_EQ(rows[3].ml, 180);
    EXPECT_TRUE(rows[3].inBar);
    EXPECT_EQ(PartyText(rows), "690 ml Gin (à acheter)\n390 ml Citron (dans le bar)\n"
                               "240 ml Sugar syrup (à acheter)\n180 ml Soda (dans le bar)\n");
    // Without orders there are no rows, rather than rows of 0 ml.
    EXPECT_TRUE(PartyTotals({}, book, made.catalogue, made.facts, notes, bar).empty());
}

} // namespace
