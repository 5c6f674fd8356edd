/*
 * Checks the two sorted lists, ingredients and cocktails, through the positions they hand out: Add
 * returns where an entry landed, look-ups by Id must follow when entries shift, and Remove takes
 * positions. The bulk AddAll is held against repeated Add, and IdPositions against the catalogue's
 * own look-up. The remaining tests fix the edges of two rules, the Note that counts as well rated
 * and the names that CheckName accepts.
 */
#include "BookFixtures.h"

#include "book/IdPositions.h"
#include "book/Names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

TEST(Catalogue, EmptyCatalogueFindsNothing) {
    const IngredientCatalogue catalogue(kTestLocale);
    EXPECT_EQ(catalogue.Count(), 0u);
    EXPECT_EQ(catalogue.TrouverIngredient(1), nullptr);
    EXPECT_EQ(catalogue.PositionIngredient(1), -1);
    EXPECT_EQ(catalogue.PositionIngredient(0), -1);
    // 0 is also the answer with no entries, so it does not show that an ingredient with Id 0
    // exists.
    EXPECT_EQ(catalogue.MaxIdIngredient(), 0);
}

TEST(Catalogue, LookupsByIdFollowTheSortedPositions) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Vodka", 3}, {"Gin", 1}, {"Rhum", 2}});
    // The order comes from the names, not from the Ids or the order given: Gin, Rhum, Vodka hold
    // Ids 1, 2, 3 although Vodka was listed first.
    EXPECT_EQ(CatalogueNames(catalogue), (std::vector<std::string>{"Gin", "Rhum", "Vodka"}));
    EXPECT_EQ(catalogue.PositionIngredient(1), 0);
    EXPECT_EQ(catalogue.PositionIngredient(2), 1);
    EXPECT_EQ(catalogue.PositionIngredient(3), 2);
    EXPECT_EQ(catalogue.PositionIngredient(4), -1);
    ASSERT_NE(catalogue.TrouverIngredient(2), nullptr);
    // Compares addresses: the look-up returns the catalogue's own entry, not a copy of it.
    EXPECT_EQ(catalogue.TrouverIngredient(2), &catalogue.At(1));
    EXPECT_EQ(catalogue.TrouverIngredient(4), nullptr);
}

TEST(Catalogue, TheTableOfPositionsAnswersAsTheScanDoes) {
    // Two entries may share an Id when one is added by hand: both look-ups give the first.
    IngredientCatalogue catalogue = MakeCatalogue({{"Vodka", 3}, {"Gin", -7}, {"Rhum", 2}, {"Anis", 0}});
    Ingredient twin;
    twin.Nom = "Whisky";
    twin.Id = 2;
    catalogue.Add(twin);
    // Built once the twin is in, so it covers the order Anis, Gin, Rhum, Vodka, Whisky, where Id 2
    // stands at positions 2 and 4.
    const IdPositions positions(catalogue);
    // 1, 4 and the smallest int32_t belong to no entry; the others include a negative Id and 0,
    // which are ordinary Ids here.
    for (const int32_t id : {3, -7, 2, 0, 1, 4, -2147483647 - 1}) {
        EXPECT_EQ(positions.Of(id), catalogue.PositionIngredient(id)) << id;
    }
    EXPECT_EQ(positions.Of(2), 2);
    EXPECT_EQ(IdPositions(IngredientCatalogue(kTestLocale)).Of(0), -1);
}

TEST(Catalogue, ANameThatSortsFirstShiftsEveryPosition) {
    IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 1}, {"Rhum", 2}});
    Ingredient absinthe;
    absinthe.Nom = "Absinthe";
    // The new Id is one above the highest in use, 2, so 3; it says nothing of the position, which
    // the name decides.
    absinthe.Id = catalogue.IssueId();
    EXPECT_EQ(absinthe.Id, 3);
    EXPECT_EQ(catalogue.Add(absinthe), 0u);
    EXPECT_EQ(catalogue.PositionIngredient(3), 0);
    EXPECT_EQ(catalogue.PositionIngredient(1), 1);
    EXPECT_EQ(catalogue.PositionIngredient(2), 2);
}

TEST(Catalogue, RemovingASetOfPositionsKeepsTheOthersInOrderAndNeverLowersMaxId) {
    IngredientCatalogue catalogue =
        MakeCatalogue({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}, {"F", 6}});
    // Positions refer to the list as it was before the call: 1, 3 and 5 are B, D and F even though
    // each removal would shift the rest. They come unsorted, 1 is repeated and 99 is past the end,
    // which must do no harm.
    catalogue.Remove({5, 1, 3, 1, 99});
    EXPECT_EQ(CatalogueNames(catalogue), (std::vector<std::string>{"A", "C", "E"}));
    EXPECT_EQ(catalogue.TrouverIngredient(6), nullptr);
    EXPECT_EQ(catalogue.PositionIngredient(5), 2);
    // F held the highest Id, 6, and is gone, yet the next Id is 7: a removed ingredient's Id is
    // not issued again, so it cannot come to mean another ingredient.
    EXPECT_EQ(catalogue.MaxIdIngredient(), 6);
    EXPECT_EQ(catalogue.IssueId(), 7);
    // The remaining entries still sort new ones to their place.
    Ingredient b;
    b.Nom = "B";
    EXPECT_EQ(catalogue.Add(b), 1u);
}

TEST(Catalogue, MaxIdIngredientNeverFalls) {
    IngredientCatalogue catalogue(kTestLocale);
    // The maximum starts at 0, so a negative Id leaves it there; likewise 2 after 9 changes
    // nothing.
    catalogue.NoteIdInUse(-4);
    EXPECT_EQ(catalogue.MaxIdIngredient(), 0);
    catalogue.NoteIdInUse(9);
    catalogue.NoteIdInUse(2);
    EXPECT_EQ(catalogue.MaxIdIngredient(), 9);
}

TEST(Book, EntriesCarryTheirNamesAndCocktailsAndRemoveBySet) {
    CocktailBook book(kTestLocale);
    EXPECT_EQ(book.Add("Negroni", MakeCocktail({{1, 33}}, {0.9f})), 0u);
    // Daiquiri sorts before Negroni and takes position 0 from it; Mojito then goes between them,
    // at 1.
    EXPECT_EQ(book.Add("Daiquiri", MakeCocktail({{2, 70}, {3, 30}}, {0.4f})), 0u);
    EXPECT_EQ(book.Add("Mojito", MakeCocktail({}, {0.6f})), 1u);
    EXPECT_EQ(BookNames(book), (std::vector<std::string>{"Daiquiri", "Mojito", "Negroni"}));
    EXPECT_EQ(book.At(0).NbIngredients(), 2);
    EXPECT_EQ(book.At(0).Ingredients[1].Qtite, 30);
    EXPECT_EQ(book.At(2).Note, 0.9f);
    // Drops Negroni and Daiquiri by their positions before the call; the Note checked below shows
    // that Mojito kept its own cocktail.
    book.Remove({2, 0});
    EXPECT_EQ(BookNames(book), (std::vector<std::string>{"Mojito"}));
    EXPECT_EQ(book.At(0).Note, 0.6f);
}

TEST(Book, EqualNamesGoAfterTheExistingOnes) {
    CocktailBook book(kTestLocale);
    // The names are identical, so the Note is what tells the three entries apart and reveals their
    // order.
    book.Add("Gimlet", MakeCocktail({}, {0.1f}));
    book.Add("Gimlet", MakeCocktail({}, {0.2f}));
    book.Add("Gimlet", MakeCocktail({}, {0.3f}));
    ASSERT_EQ(book.Count(), 3u);
    EXPECT_EQ(book.At(0).Note, 0.1f);
    EXPECT_EQ(book.At(1).Note, 0.2f);
    EXPECT_EQ(book.At(2).Note, 0.3f);
}

// Adding everything at once (what loading does) gives exactly the lists that adding one by one gives,
// whatever the order of the records, names that compare equal included, after entries already there.
TEST(Book, AddingAllAtOnceGivesTheOrderOfAddingOneByOne) {
    // The literals with a hex escape are split because the c that follows is itself a hex digit
    // and would be read as part of the escape.
    const std::vector<std::string> names = {"citron",
                                            "Citron",
                                            "CITRON",
                                            "\xC9"
                                            "clat",
                                            "eclat",
                                            "Eclat",
                                            "gin",
                                            "Gin",
                                            "gin ",
                                            "Rhum",
                                            "rhum",
                                            "Vodka",
                                            "vodka",
                                            "\xE9"
                                            "clat",
                                            "Zeste",
                                            "a",
                                            "A",
                                            "Ab",
                                            "ab",
                                            "Citron vert",
                                            "citron vert",
                                            "b"};
    // The fixed seed repeats the same shuffles on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each of the 22 names occurs twice, giving 44 records, so exact duplicates are tested as
        // well as near ones.
        std::vector<std::size_t> order(names.size() * 2);
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i % names.size();
        }
        std::shuffle(order.begin(), order.end(), random);
        // The first 11 of the 44 records go in singly on both sides; the other 33 reach AddAll as
        // one batch that has to merge with them.
        const std::size_t already = order.size() / 4;

        IngredientCatalogue oneByOne(kTestLocale);
        IngredientCatalogue atOnce(kTestLocale);
        CocktailBook bookOneByOne(kTestLocale);
        CocktailBook bookAtOnce(kTestLocale);
        std::vector<Ingredient> ingredients;
        std::vector<std::pair<std::string, Cocktail>> entries;
        for (std::size_t i = 0; i < order.size(); ++i) {
            Ingredient ingredient;
            ingredient.Nom = names[order[i]];
            // The index in the shuffled order serves as a unique Id, and the cocktail carries it
            // too, so two records of the same name that swapped places would show up in both
            // comparisons.
            ingredient.Id = static_cast<int32_t>(i);
            const Cocktail cocktail = MakeCocktail({{ingredient.Id, 100}}, {});
            oneByOne.Add(ingredient);
            bookOneByOne.Add(ingredient.Nom, cocktail);
            if (i < already) {
                atOnce.Add(ingredient);
                bookAtOnce.Add(ingredient.Nom, cocktail);
            } else {
                ingredients.push_back(ingredient);
                entries.emplace_back(ingredient.Nom, cocktail);
            }
        }
        // The batches are moved from here, which is fine because each round declares new ones.
        atOnce.AddAll(std::move(ingredients));
        bookAtOnce.AddAll(std::move(entries));
        ExpectSameCatalogue(oneByOne, atOnce);
        ExpectSameBook(bookOneByOne, bookAtOnce);
    }
}

TEST(Book, WellRatedMeansNoteAboveOneHalf) {
    EXPECT_EQ(BookIcon(MakeCocktail({}, {0.5f})), 1);
    EXPECT_EQ(BookIcon(MakeCocktail({}, {0.51f})), 0);
    EXPECT_EQ(BookIcon(MakeCocktail({}, {0.0f})), 1);
    // The nearest float above 0.5 already gets icon 0, while 0.5 itself gets 1: the comparison is
    // strict, with no tolerance.
    EXPECT_EQ(BookIcon(MakeCocktail({}, {std::nextafter(0.5f, 1.0f)})), 0);
    EXPECT_FALSE(IsWellRated(Cocktail{}));
}

TEST(Names, CheckNameAgainstTheFileRules) {
    struct Case {
        std::string name;
        std::size_t limit;
        std::optional<NameFault> fault;
    };
    // The limit is the first length refused, not the longest allowed: 149 characters pass for an
    // ingredient and 150 do not, 399 pass for a cocktail and 400 do not.
    const std::vector<Case> cases = {
        {"Gin", kMaxIngredientName, std::nullopt},
        {"", kMaxIngredientName, NameFault::Empty},
        {"Gin\ttonic", kMaxIngredientName, NameFault::HasTab},
        {"Gin\ntonic", kMaxIngredientName, NameFault::HasLineBreak},
        {"Gin\rtonic", kMaxIngredientName, NameFault::HasLineBreak},
        {std::string(149, 'a'), kMaxIngredientName, std::nullopt},
        {std::string(150, 'a'), kMaxIngredientName, NameFault::TooLong},
        {std::string(399, 'a'), kMaxCocktailName, std::nullopt},
        {std::string(400, 'a'), kMaxCocktailName, NameFault::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckName(c.name, c.limit), c.fault) << c.name.size();
    }
}
