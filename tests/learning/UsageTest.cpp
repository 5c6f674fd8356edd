/*
 * Checks what is derived from a catalogue and a book outside training: how often well-rated
 * cocktails use each ingredient, the coloured bars that show those counts, and which cocktails can
 * be made from a selection. Counts, bars and selection flags all go by catalogue position, while
 * the resulting cocktail flags go by book order. The bar test replays the random draws from a copy
 * of the generator, so the number and order of draws are part of what is checked.
 */
#include "learning/Usage.h"

#include "LearningFixtures.h"
#include <gtest/gtest.h>

namespace {

// A 0, B 1, C 2, D 3 (Ids 10, 20, 30, 40).
IngredientCatalogue FourIngredients() {
    return MakeCatalogue({{"D", 40}, {"B", 20}, {"C", 30}, {"A", 10}});
}

std::vector<int32_t> Freqs(const IngredientCatalogue& catalogue) {
    std::vector<int32_t> freqs;
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        freqs.push_back(catalogue.At(p).Freq);
    }
    return freqs;
}

} // namespace

TEST(Usage, CountsLinesOfWellRatedCocktailsOnly) {
    IngredientCatalogue catalogue = FourIngredients();
    // A count left from earlier on an ingredient that no cocktail here uses: it must go back to 0,
    // so counting starts afresh.
    catalogue.At(3).Freq = 7;
    CocktailBook book;
    // A rating of exactly 0.5 does not count, so B stays at 0.
    book.Add("half", MakeCocktail({{10, 50}, {20, 50}}, 0.5f));
    book.Add("above", MakeCocktail({{10, 50}, {30, 50}}, 0.51f));
    // Lines are counted, not cocktails: C gets 1 from "above" and 2 from here, 3 in all. Id 99 is
    // passed over.
    book.Add("twice", MakeCocktail({{30, 20}, {99, 10}, {30, 70}}, 0.9f));
    book.Add("none", MakeCocktail({}, 1.0f));
    CountUsage(catalogue, book);
    EXPECT_EQ(Freqs(catalogue), (std::vector<int32_t>{1, 0, 3, 0}));
}

TEST(Usage, EveryBarTakesThreeDrawsForItsColour) {
    IngredientCatalogue catalogue = FourIngredients();
    catalogue.At(2).Freq = 5;
    RandomGenerator random;
    random.Reseed(12345);
    // The copy starts from the same state, so it gives the same draws without moving the original
    // on.
    RandomGenerator replay = random;
    const std::vector<IngredientBar> bars = IngredientBars(catalogue, random);
    ASSERT_EQ(bars.size(), 4u);
    const char* names[] = {"A", "B", "C", "D"};
    for (std::size_t p = 0; p < bars.size(); ++p) {
        // One statement for each draw fixes the order red, green, blue; C++ does not fix the order
        // in which function arguments are evaluated.
        const uint32_t d1 = replay.Draw();
        const uint32_t d2 = replay.Draw();
        const uint32_t d3 = replay.Draw();
        EXPECT_EQ(bars[p].label, names[p]);
        EXPECT_EQ(bars[p].value, p == 2 ? 5.0 : 0.0);
        // The remainders bound the channels: 159 + 95 = 254 for red and green, 207 + 47 = 254 for
        // blue.
        EXPECT_EQ(bars[p].colour.red, 159 + d1 % 96);
        EXPECT_EQ(bars[p].colour.green, 159 + d2 % 96);
        EXPECT_EQ(bars[p].colour.blue, 207 + d3 % 48);
        // Red is the lowest byte of the packed value.
        EXPECT_EQ(bars[p].colour.Value(),
                  bars[p].colour.red + 256u * bars[p].colour.green + 65536u * bars[p].colour.blue);
    }
    // Equal states show that nothing was drawn beyond three per bar, bars of value 0 included.
    EXPECT_EQ(random.State(), replay.State());
}

TEST(Usage, ColoursStayLight) {
    RandomGenerator random;
    random.Reseed(7);
    for (int i = 0; i < 2000; ++i) {
        const BarColour colour = DrawBarColour(random);
        EXPECT_GE(colour.red, 159);
        EXPECT_LE(colour.red, 254);
        EXPECT_GE(colour.green, 159);
        EXPECT_LE(colour.green, 254);
        EXPECT_GE(colour.blue, 207);
        EXPECT_LE(colour.blue, 254);
    }
}

TEST(Makeable, SelectsWellRatedCocktailsMadeOfTheSelectedIngredientsOnly) {
    const IngredientCatalogue catalogue = FourIngredients();
    CocktailBook book;
    book.Add("1 A alone", MakeCocktail({{10, 100}}, 0.9f));
    book.Add("2 A and B", MakeCocktail({{10, 50}, {20, 50}}, 0.9f));
    book.Add("3 A and C", MakeCocktail({{10, 50}, {30, 50}}, 0.9f));
    book.Add("4 A and B at 0.5", MakeCocktail({{10, 50}, {20, 50}}, 0.5f));
    // The lines name B before A: their order must not matter.
    book.Add("5 A and B at 0.51", MakeCocktail({{20, 50}, {10, 50}}, 0.51f));
    book.Add("6 no lines", MakeCocktail({}, 0.9f));
    book.Add("7 unknown Id", MakeCocktail({{10, 50}, {99, 50}}, 0.9f));
    // Flags by catalogue position: A and B are selected.
    const std::vector<bool> selectedAB{true, true, false, false};
    const auto selection = MakeableSelection(catalogue, book, selectedAB);
    ASSERT_TRUE(selection.has_value());
    // The sixth cocktail is in because it has no line outside the selection; the seventh is out
    // because its unknown Id can never be selected.
    EXPECT_EQ(*selection, (std::vector<bool>{true, true, false, false, true, true, false}));
    // Three selected, including C: the A and C cocktail joins.
    const auto withC = MakeableSelection(catalogue, book, {true, true, true, false});
    ASSERT_TRUE(withC.has_value());
    EXPECT_EQ(*withC, (std::vector<bool>{true, true, true, false, true, true, false}));
}

TEST(Makeable, FewerThanTwoSelectedLeavesTheBookAsItIs) {
    const IngredientCatalogue catalogue = FourIngredients();
    CocktailBook book;
    book.Add("A alone", MakeCocktail({{10, 100}}, 0.9f));
    EXPECT_FALSE(MakeableSelection(catalogue, book, {true, false, false, false}).has_value());
    EXPECT_FALSE(MakeableSelection(catalogue, book, {false, false, false, false}).has_value());
    // Two selected are enough for a result even though this book's only cocktail needs A, so a
    // selection with nothing in it differs from no selection.
    EXPECT_TRUE(MakeableSelection(catalogue, book, {false, true, false, true}).has_value());
}
