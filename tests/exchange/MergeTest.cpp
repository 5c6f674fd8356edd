// How an imported book merges: ingredients by exact name, by the Id they came with, or under a new
// Id; cocktails added unless the book already holds the same record.
#include "ExchangeSupport.h"

#include "FloatBits.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace {

// The Id and share of each line of the first book entry of this name.
std::vector<std::pair<int32_t, int32_t>> LinesOf(const TestBook& target, const std::string& name) {
    for (std::size_t i = 0; i < target.book.Count(); ++i) {
        if (target.book.NameAt(i) == name) {
            std::vector<std::pair<int32_t, int32_t>> lines;
            for (const Ingredient& line : target.book.At(i).Ingredients) {
                lines.emplace_back(line.Id, line.Qtite);
            }
            return lines;
        }
    }
    ADD_FAILURE() << "no cocktail " << name;
    return {};
}

TEST(Merge, IngredientsByNameThenByTheirIdThenUnderNewIds) {
    TestBook target;
    target.catalogue = MakeCatalogue({{"Gin", 4}, {"Gin", 9}, {"Rhum", 2}});
    // Ingredient 30 was removed while this cocktail still uses it: its Id is not free.
    target.book.Add("Ancien", MakeCocktail({{30, 100}}, {}));
    const ImportPlan plan = ImportInto(target, ExchangeFormat::Json, R"({
      "format": "calvora-book", "version": 1,
      "ingredients": [{"id": 1, "name": "Gin"}, {"id": 9, "name": "Gin"}, {"id": 2, "name": "Vodka"}, {"id": 5, "name": "gin"},
                      {"id": 30, "name": "Tequila"}],
      "cocktails": [{"name": "Mélange", "lines": [{"id": 1, "share": 50}, {"id": 9, "share": 0}, {"id": 2, "share": 25},
                                                  {"id": 5, "share": 25}, {"id": 30, "share": 0}]}]})");
    // "Gin" takes the catalogue entry of that name and Id, else the first of that name; "gin" differs in case
    // and keeps its free Id 5; Vodka's 2 is Rhum's and Tequila's 30 the removed ingredient's, so both get new
    // ones.
    EXPECT_EQ(plan.ingredientsFound, 2u);
    EXPECT_EQ(plan.ingredients.size(), 3u);
    EXPECT_EQ(LinesOf(target, "M\xE9lange"),
              (std::vector<std::pair<int32_t, int32_t>>{{4, 50}, {9, 0}, {10, 25}, {5, 25}, {11, 0}}));
    EXPECT_EQ(target.catalogue.TrouverIngredient(10)->Nom, "Vodka");
    EXPECT_EQ(target.catalogue.TrouverIngredient(11)->Nom, "Tequila");
    EXPECT_EQ(target.catalogue.TrouverIngredient(5)->Nom, "gin");
    EXPECT_EQ(target.catalogue.MaxIdIngredient(), 11);
    EXPECT_EQ(target.catalogue.Count(), 6u);
    EXPECT_EQ(DescribeImport(plan),
              "Ingrédients : 3 ajoutés, 2 déjà au catalogue. Cocktails : 1 ajouté, 0 déjà au livre.");
}

TEST(Merge, CocktailAlreadyInTheBookIsSkipped) {
    TestBook target;
    target.catalogue = MakeCatalogue({{"Rhum", 1}, {"Citron vert", 2}});
    target.book.Add("Daiquiri", MakeCocktail({{1, 60}, {2, 40}}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    const std::string file = "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                             // The same record: skipped.
                             "Daiquiri,Rhum,1,60,0.5,0.5,0.5,0.5,0.5,0.5\r\n"
                             "Daiquiri,Citron vert,2,40,0.5,0.5,0.5,0.5,0.5,0.5\r\n"
                             // A Note one bit apart, the same once written with six decimals: skipped.
                             "Daiquiri,Rhum,1,60,0.50000006,0.5,0.5,0.5,0.5,0.5\r\n"
                             "Daiquiri,Citron vert,2,40,0.50000006,0.5,0.5,0.5,0.5,0.5\r\n"
                             // Another share, then a Note apart at the sixth decimal: both added.
                             "Daiquiri,Rhum,1,50,0.3,0.5,0.5,0.5,0.5,0.5\r\n"
                             "Daiquiri,Citron vert,2,50,0.3,0.5,0.5,0.5,0.5,0.5\r\n"
                             "Daiquiri,Rhum,1,60,0.500001,0.5,0.5,0.5,0.5,0.5\r\n"
                             "Daiquiri,Citron vert,2,40,0.500001,0.5,0.5,0.5,0.5,0.5\r\n";
    const ImportPlan plan = ImportInto(target, ExchangeFormat::Csv, file);
    EXPECT_EQ(plan.ingredientsFound, 2u);
    EXPECT_TRUE(plan.ingredients.empty());
    EXPECT_EQ(plan.cocktailsFound, 2u);
    ASSERT_EQ(plan.cocktails.size(), 2u);
    EXPECT_EQ(Bits(plan.cocktails[1].cocktail.Note), Bits(0.500001f));
    EXPECT_EQ(target.book.Count(), 3u);
    EXPECT_EQ(DescribeImport(plan),
              "Ingrédients : 0 ajouté, 2 déjà au catalogue. Cocktails : 2 ajoutés, 2 déjà au livre.");
}

// A list from elsewhere: columns in another order, no Ids, ratings left out, a byte order mark and
// LF line ends. Ingredients are matched by name or added under new Ids, each once; missing ratings
// are those of a cocktail composed by hand.
TEST(Merge, ListWithoutIdsOrRatings) {
    TestBook target;
    target.catalogue = MakeCatalogue({{"Citron vert", 3}});
    const ImportPlan plan =
        ImportInto(target, ExchangeFormat::Csv,
                   "\xEF\xBB\xBFingredient,cocktail,share,id,note,beaute,arome,fraicheur,douceur,longueur\n"
                   "Rhum blanc,Daiquiri,60,,,,,,,\n"
                   "Citron vert,Daiquiri,25,,,,,,,\n"
                   "Sirop de sucre,Daiquiri,15,,,,,,,\n"
                   "Rhum blanc,Ti-punch,80,,0.9,,,,,\n"
                   "Sirop de sucre,Ti-punch,20,,0.9,,,,,\n"
                   ",,,,,,,,,\n");
    EXPECT_EQ(plan.ingredientsFound, 1u);
    EXPECT_EQ(target.catalogue.Count(), 3u);
    EXPECT_EQ(target.catalogue.TrouverIngredient(4)->Nom, "Rhum blanc");
    EXPECT_EQ(target.catalogue.TrouverIngredient(5)->Nom, "Sirop de sucre");
    EXPECT_EQ(LinesOf(target, "Daiquiri"),
              (std::vector<std::pair<int32_t, int32_t>>{{4, 60}, {3, 25}, {5, 15}}));
    EXPECT_EQ(LinesOf(target, "Ti-punch"), (std::vector<std::pair<int32_t, int32_t>>{{4, 80}, {5, 20}}));
    ASSERT_EQ(target.book.Count(), 2u);
    EXPECT_EQ(Bits(target.book.At(0).Note), Bits(0.0f));
    EXPECT_EQ(Bits(target.book.At(1).Note), Bits(0.9f));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Bits(target.book.At(i).Longueur), Bits(0.5f));
    }
}

TEST(Merge, RefusedWhenNoIdIsLeftToIssue) {
    TestBook target;
    target.catalogue = MakeCatalogue({{"Gin", std::numeric_limits<int32_t>::max()}});
    const ImportRead read = ReadImport(
        ExchangeFormat::Csv, "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                             ",Vodka,,,,,,,,\r\n");
    ASSERT_FALSE(read.refusal);
    const PlannedImport planned = PlanImport(read.book, target.catalogue, target.book);
    ASSERT_TRUE(planned.refusal);
    EXPECT_EQ(planned.refusal->reason, "plus aucun identifiant d'ingrédient n'est disponible");
}

} // namespace
