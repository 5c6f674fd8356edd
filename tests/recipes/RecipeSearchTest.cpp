/*
 * Checks the cocktail search against four cocktails and six ingredients whose facts are written by
 * hand. The fixture's Find gathers catalogue, book, facts, notes and bar into a SearchBook, runs
 * the query and turns the hits' book positions back into names. One test covers the text of a
 * query, the other its filters and the missing ingredients and strength reported with each hit.
 */
#include "recipes/RecipeSearch.h"

#include "BookRecords.h"
#include "RecipeFixtures.h"

#include <gtest/gtest.h>

namespace {

class RecipeSearchTest : public ::testing::Test {
protected:
    FactCatalogue made = MakeFactCatalogue({
        {"London dry gin", 1, IngredientKind::Spirit, 40, "Gin", "Gin"},
        {"Fresh Lemon Juice", 2, IngredientKind::Citrus, 0, "Citron", "Jus de citron"},
        {"Lime juice", 3, IngredientKind::Citrus, 0, "Citron", "Jus de citron vert"},
        {"White rum", 4, IngredientKind::Spirit, 40, "Rhum blanc", "Rhum blanc"},
        {"Sugar syrup", 5, IngredientKind::Sweetener, 0, "Sirop de sucre", "Sirop de sucre"},
        {"Cr\xE8me de cassis", 6, IngredientKind::Liqueur, 16, "Cassis", "Cr\xC3\xA8me de cassis"},
    });
    CocktailBook book{kTestLocale};
    RecipeNotes notes;
    // Gin, lemon juice and sugar syrup: enough for the Gin Sour, while each other cocktail lacks
    // at least one ingredient.
    HomeBar bar{{1, 2, 5}};

    void SetUp() override {
        book.Add("Gin Sour", MakeCocktail({{1, 60}, {2, 25}, {5, 15}}, {0.8f}));
        book.Add("Daiquiri", MakeCocktail({{4, 60}, {3, 25}, {5, 15}}, {0.9f}));
        book.Add("Gimlet", MakeCocktail({{1, 70}, {3, 30}}, {0.7f}));
        book.Add("Th\xE9 gla\xE7\xE9", MakeCocktail({{5, 50}, {6, 50}}, {0.2f}));
        notes.Entry("Daiquiri").favourite = true;
        notes.Entry("Gimlet").tags = {"Classique"};
    }
    std::vector<std::string> Find(const SearchQuery& query, IngredientMatch match = {}) const {
        const SearchBook where{made.catalogue, book, made.facts, notes, bar, std::move(match)};
        std::vector<std::string> names;
        for (const SearchHit& hit : SearchCocktails(where, query)) names.push_back(book.NameAt(hit.index));
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(RecipeSearchTest, ByNameIngredientFrenchNameAndFamilyAccentsAndCaseIgnored) {
    struct SearchCase {
        std::string text;
        Names names;
    };
    // Gimlet has no "gin" in its name and is found through its ingredient. Each word may match a
    // different line: "gin citron sirop" drops Gimlet, which has no syrup, and Daiquiri, which has
    // no gin.
    const std::vector<SearchCase> cases = {
        // Book order is by name: Daiquiri, Gimlet, Gin Sour, Thé glacé.
        {"", {"Daiquiri", "Gimlet", "Gin Sour", "Th\xE9 gla\xE7\xE9"}},
        {"GIN", {"Gimlet", "Gin Sour"}},
        // The family: lemon and lime juice both.
        {"citron", {"Daiquiri", "Gimlet", "Gin Sour"}},
        // Several words narrow.
        {"gin citron", {"Gimlet", "Gin Sour"}},
        {"gin citron sirop", {"Gin Sour"}},
        // Accents ignored either way: in the cocktail's name and in the ingredient's.
        {"THE GLACE", {"Th\xE9 gla\xE7\xE9"}},
        {"creme", {"Th\xE9 gla\xE7\xE9"}},
        {"cr\xC3\xA8me", {"Th\xE9 gla\xE7\xE9"}},
        // The French name of the facts.
        {"rhum", {"Daiquiri"}},
        {"whisky", {}},
    };
    for (const SearchCase& c : cases) {
        SearchQuery query;
        query.text = c.text;
        EXPECT_EQ(Find(query), c.names) << c.text;
    }
    // The ingredient table's matching, when given, finds what the names alone do not.
    SearchQuery query;
    // Only the catalogue name "Fresh Lemon Juice" contains this word; the lime juice shares its
    // family, Citron, but not the English word.
    query.text = "lemon";
    EXPECT_EQ(Find(query), Names{"Gin Sour"});
    query.text = "limone";
    // The matcher gets the ingredient's name as the catalogue spells it, since these comparisons
    // are exact, and one word of the query.
    EXPECT_EQ(Find(query, [](std::string_view name, std::string_view word) {
                  return word == "limone" && (name == "Lime juice" || name == "Fresh Lemon Juice");
              }),
              (Names{"Daiquiri", "Gimlet", "Gin Sour"}));
}

TEST_F(RecipeSearchTest, FiltersAndWhatTheBarLacks) {
    SearchQuery makeable;
    makeable.makeable = true;
    EXPECT_EQ(Find(makeable), Names{"Gin Sour"});
    SearchQuery favourites;
    favourites.favourites = true;
    EXPECT_EQ(Find(favourites), Names{"Daiquiri"});
    SearchQuery tagged;
    // Written in lower case on purpose: the tag stored in the notes is "Classique".
    tagged.tag = "classique";
    EXPECT_EQ(Find(tagged), Names{"Gimlet"});
    SearchQuery based;
    based.base = "gin";
    EXPECT_EQ(Find(based), (Names{"Gimlet", "Gin Sour"}));
    // Text and base must both hold. Daiquiri has lime juice but no gin, and Gin Sour has gin but
    // only "Jus de citron", without "vert".
    based.text = "citron vert";
    EXPECT_EQ(Find(based), Names{"Gimlet"});
    // Cassis is absent although the book uses it: its ingredient is a liqueur, and the two bases
    // listed are the families of the spirits.
    EXPECT_EQ(BookBases(book, made.catalogue, made.facts), (Names{"Gin", "Rhum blanc"}));
    EXPECT_EQ(BookTags(notes), Names{"Classique"});

    const SearchBook where{made.catalogue, book, made.facts, notes, bar, {}};
    SearchQuery all;
    const std::vector<SearchHit> hits = SearchCocktails(where, all);
    // An assertion that stops the test, because the lines below index into the hits.
    ASSERT_EQ(hits.size(), 4u);
    // Missing names follow the cocktail's lines, rum before lime, and not the alphabet.
    EXPECT_EQ(hits[0].missing, (Names{"White rum", "Lime juice"}));
    EXPECT_TRUE(hits[2].missing.empty());
    ASSERT_TRUE(hits[2].abv.has_value());
    // Gin Sour is 60 parts at 40 % with 25 and 15 parts at 0 %: 60 × 40 / 100 = 24.
    EXPECT_DOUBLE_EQ(*hits[2].abv, 24.0);
}

} // namespace
