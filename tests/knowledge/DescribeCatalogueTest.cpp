/*
 * Checks how DescribeCatalogue gives each catalogue entry its family, kind, strength and French
 * name. The user's corrections come before the shipped ingredient table, and an entry that neither
 * knows can only be given a suggested family, drawn from the cocktails it is used in. Most tests
 * share a small hand-made catalogue and book, rebuilt for each of them, and the last one loads the
 * sample folder and asks that the table know every name in it.
 */
#include "knowledge/IngredientKnowledge.h"

#include "BookRecords.h"
#include "book/CocktailBook.h"
#include "book/DataFolder.h"
#include "book/Windows1252.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

// A Negroni, the same with an ingredient the table does not know in place of the gin, and a Daiquiri.
class SmallBook : public ::testing::Test {
protected:
    // The cocktails below refer to these identifiers. Entry 8 stands in no cocktail, so whatever
    // family it gets can come only from its name.
    IngredientCatalogue catalogue_ = MakeCatalogue({{"Gin", 1}, {"Sweet Vermouth", 2}, {"Campari", 3},
                                                    {"Lime Juice", 4}, {"Mystery Spirit", 5}, {"Rum", 6},
                                                    {"Sugar syrup", 7}, {"Nowhere Bitters Elixir", 8},
                                                    {"Lonely Thing", 9}});
    CocktailBook book_{kTestLocale};

    // Each line is an identifier and its share, and the shares of a cocktail add up to 100.
    // Entries 2 and 3 are the only link between entry 5 and the gin, so changing either Negroni
    // changes what can be suggested for entry 5.
    void SetUp() override {
        book_.Add("Negroni", MakeCocktail({{1, 33}, {2, 33}, {3, 34}}, {0.8f}));
        book_.Add("Mystery Negroni", MakeCocktail({{5, 33}, {2, 33}, {3, 34}}, {0.6f}));
        book_.Add("Daiquiri", MakeCocktail({{6, 60}, {4, 25}, {7, 15}}, {0.7f}));
        book_.Add("Unknown pair", MakeCocktail({{9, 50}, {5, 50}}, {0.3f}));
    }

    // The facts are stored by position in the catalogue, not by identifier, hence the conversion.
    // With at(), a position out of range throws and fails the test instead of reading past the
    // end.
    const IngredientFacts& FactsOf(const CatalogueFacts& facts, int32_t id) const {
        return facts.entries.at(static_cast<std::size_t>(catalogue_.PositionIngredient(id)));
    }
};

} // namespace

TEST_F(SmallBook, KnownEntriesTakeTheTablesFacts) {
    const CatalogueFacts facts = DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue_, book_, {});
    const IngredientFacts& gin = FactsOf(facts, 1);
    EXPECT_TRUE(gin.known);
    EXPECT_FALSE(gin.suggested);
    EXPECT_EQ(gin.frenchName, "Gin");
    EXPECT_EQ(gin.family, "Gin");
    EXPECT_EQ(gin.kind, IngredientKind::Spirit);
    EXPECT_EQ(gin.abv, 40.0);
    const IngredientFacts& vermouth = FactsOf(facts, 2);
    EXPECT_EQ(vermouth.frenchName, "Vermouth rouge");
    EXPECT_EQ(vermouth.kind, IngredientKind::Wine);
    // "Nowhere Bitters Elixir" is bitters by its alias "Bitters"; the rest of the name does not matter.
    EXPECT_EQ(FactsOf(facts, 8).family, "Bitter aromatique");
}

// Entry 5 stands beside 2 and 3 exactly as the gin does in the Negroni, so it is given the family
// Gin. The suggestion carries a family and nothing else: the French name stays empty, the kind
// Other and the strength absent, and the entry still counts as unknown.
TEST_F(SmallBook, AnUnknownEntryIsGivenTheFamilyOfWhatStandsInTheSameCocktails) {
    const CatalogueFacts facts = DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue_, book_, {});
    const IngredientFacts& mystery = FactsOf(facts, 5);
    EXPECT_FALSE(mystery.known);
    EXPECT_TRUE(mystery.suggested);
    EXPECT_EQ(mystery.family, "Gin");
    EXPECT_EQ(mystery.frenchName, "");
    EXPECT_EQ(mystery.kind, IngredientKind::Other);
    EXPECT_EQ(mystery.abv, std::nullopt);
    // Used only beside another unknown entry: nothing to compare, no suggestion.
    const IngredientFacts& lonely = FactsOf(facts, 9);
    EXPECT_FALSE(lonely.known);
    EXPECT_FALSE(lonely.suggested);
    EXPECT_EQ(lonely.family, "");
}

TEST_F(SmallBook, CorrectionsComeFirstAndFamiliesAreNumberedByPosition) {
    const FamilyCorrections corrections = {
        {5, {"Genièvre", IngredientKind::Spirit, 38.0}},
        {1, {"Gin sec", IngredientKind::Spirit, std::nullopt}},
        {77, {"Ailleurs", IngredientKind::Other, std::nullopt}},  // no entry: ignored
    };
    const CatalogueFacts facts = DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue_, book_, corrections);
    const IngredientFacts& mystery = FactsOf(facts, 5);
    EXPECT_TRUE(mystery.known);
    EXPECT_FALSE(mystery.suggested);
    EXPECT_EQ(mystery.family, "Genièvre");
    EXPECT_EQ(mystery.abv, 38.0);
    // A correction holds no French name, so the table's stays. Its absent strength is taken as it
    // is and hides the table's 40.
    const IngredientFacts& gin = FactsOf(facts, 1);
    EXPECT_EQ(gin.frenchName, "Gin");
    EXPECT_EQ(gin.family, "Gin sec");
    EXPECT_EQ(gin.abv, std::nullopt);

    ASSERT_EQ(facts.familyIndex.size(), catalogue_.Count());
    std::vector<std::string> firstSeen;
    for (std::size_t p = 0; p < catalogue_.Count(); ++p) {
        const std::string& family = facts.entries[p].family;
        if (family.empty()) {
            EXPECT_EQ(facts.familyIndex[p], -1);
            continue;
        }
        // Rebuilds the expected list by walking the positions and keeping each family the first
        // time it appears. The comparison after the loop therefore also refuses a family listed
        // twice, out of order or without an entry.
        if (std::find(firstSeen.begin(), firstSeen.end(), family) == firstSeen.end()) {
            firstSeen.push_back(family);
        }
        ASSERT_GE(facts.familyIndex[p], 0);
        EXPECT_EQ(facts.families.at(static_cast<std::size_t>(facts.familyIndex[p])), family);
    }
    EXPECT_EQ(facts.families, firstSeen);
}

TEST(SampleBook, EveryIngredientIsKnown) {
    DataFolder folder(kIba);
    IngredientCatalogue catalogue;
    CocktailBook book;
    ASSERT_TRUE(folder.Load(catalogue, book).empty());
    // Keeps the loop below from passing on a catalogue that loaded nearly empty.
    ASSERT_GT(catalogue.Count(), 100u);
    const CatalogueFacts facts = DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue, book, {});
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        EXPECT_TRUE(facts.entries[p].known) << Windows1252ToUtf8(catalogue.At(p).Nom);
        EXPECT_FALSE(facts.entries[p].suggested);
    }
}
