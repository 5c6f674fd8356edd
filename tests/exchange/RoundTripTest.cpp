// Export then import into an empty book gives back every record, in both formats.
#include "ExchangeSupport.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

class RoundTrip : public testing::TestWithParam<ExchangeFormat> {
protected:
    // Exports the book, imports the file into an empty book and checks every record.
    void ExpectRoundTrip(const TestBook& original) {
        const ExportResult exported = ExportBook(GetParam(), original.catalogue, original.book);
        ASSERT_FALSE(exported.refusal) << DescribeRefusal(*exported.refusal);
        TestBook copy;
        const ImportPlan plan = ImportInto(copy, GetParam(), exported.bytes);
        EXPECT_EQ(plan.ingredientsFound, 0u);
        EXPECT_EQ(plan.cocktailsFound, 0u);
        ExpectSameRecords(original, copy);
        EXPECT_EQ(FormatIngredients(copy.catalogue), FormatIngredients(original.catalogue));
        EXPECT_EQ(FormatCocktails(copy.book), FormatCocktails(original.book));

        // The same file again finds everything already there.
        const ImportPlan again = ImportInto(copy, GetParam(), exported.bytes);
        EXPECT_TRUE(again.ingredients.empty());
        EXPECT_TRUE(again.cocktails.empty());
        EXPECT_EQ(again.ingredientsFound, original.catalogue.Count());
        EXPECT_EQ(again.cocktailsFound, original.book.Count());
    }
};

TEST_P(RoundTrip, SampleBook) {
    TestBook iba;
    DataFolder folder(std::filesystem::path(CALVORA_EXAMPLES_DIR) / "iba");
    const std::vector<LoadProblem> problems = folder.Load(iba.catalogue, iba.book);
    ASSERT_TRUE(problems.empty()) << DescribeLoadProblems(problems);
    ASSERT_EQ(iba.catalogue.Count(), 110u);
    ASSERT_EQ(iba.book.Count(), 90u);
    ExpectRoundTrip(iba);
}

// Names that need quoting or that hold bytes outside ASCII, two ingredients of one name, two
// cocktails of one name, a cocktail without lines, an ingredient no cocktail uses, one ingredient
// twice in a cocktail, and ratings that no six-decimal text holds.
TEST_P(RoundTrip, AwkwardNamesAndRatings) {
    TestBook original;
    original.catalogue = MakeCatalogue({{"Cr\xE8me de cassis", 7},
                                        {"Gin", 3},
                                        {"Gin", 12},
                                        {"Sirop, \"maison\"", 5},
                                        {"\x80uro \x81 \x9D", 40},
                                        {" Espace ", 99}});
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float above = std::nextafter(0.57f, 1.0f);
    original.book.Add("Kir",
                      MakeCocktail({{7, 20}, {3, 80}}, {-0.0f, denormal, above, 0.1f, FLT_MAX, 123.456f}));
    original.book.Add("Kir", MakeCocktail({{12, 100}}, {1e-7f, 1.0f, 0.0f, 0.5f, 2.5f, -3.0f}));
    original.book.Add("Vide", MakeCocktail({}, {0.3f, 0.31f, 0.32f, 0.33f, 0.34f, 0.35f}));
    original.book.Add("Gin, \"double\"\x85", MakeCocktail({{3, 0}, {3, 100}, {5, 1}, {40, 50}}, {0.51f}));
    ExpectRoundTrip(original);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, testing::Values(ExchangeFormat::Json, ExchangeFormat::Csv),
                         [](const testing::TestParamInfo<ExchangeFormat>& param) {
                             return FormatName(param.param);
                         });

TEST(Export, LineWithoutCatalogueIngredientRefusesTheExport) {
    TestBook book;
    book.catalogue = MakeCatalogue({{"Gin", 1}});
    book.book.Add("Gimlet", MakeCocktail({{1, 60}, {2, 40}}, {0.8f}));
    for (const ExchangeFormat format : {ExchangeFormat::Json, ExchangeFormat::Csv}) {
        const ExportResult result = ExportBook(format, book.catalogue, book.book);
        ASSERT_TRUE(result.refusal);
        EXPECT_EQ(result.refusal->where, "cocktail « Gimlet », ingrédient n° 2");
        EXPECT_NE(result.refusal->reason.find("l'identifiant 2 ne désigne aucun ingrédient"),
                  std::string::npos);
        EXPECT_TRUE(result.bytes.empty());
    }
}

TEST(Export, CsvLayout) {
    TestBook book;
    book.catalogue = MakeCatalogue({{"Gin", 1}, {"Citron vert", 2}, {"Cr\xE8me", 3}});
    book.book.Add("Gimlet", MakeCocktail({{1, 60}, {2, 40}}, {0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    book.book.Add("Rien", MakeCocktail({}, {0.0f, 1.0f, 0.25f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(ExportBook(ExchangeFormat::Csv, book.catalogue, book.book).bytes,
              "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
              "Gimlet,Gin,1,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n"
              "Gimlet,Citron vert,2,40,0.8,0.5,0.5,0.5,0.5,0.5\r\n"
              "Rien,,,,0,1,0.25,0.5,0.5,0.5\r\n"
              ",Crème,3,,,,,,,\r\n");
}

TEST(Export, JsonLayout) {
    TestBook book;
    book.catalogue = MakeCatalogue({{"Gin", 1}});
    book.book.Add("Gin sec", MakeCocktail({{1, 100}}, {0.8f, 0.5f, 0.57f, 1.0f, 0.0f, 0.25f}));
    EXPECT_EQ(ExportBook(ExchangeFormat::Json, book.catalogue, book.book).bytes,
              R"({
  "format": "calvora-book",
  "version": 1,
  "ingredients": [
    {
      "id": 1,
      "name": "Gin"
    }
  ],
  "cocktails": [
    {
      "name": "Gin sec",
      "lines": [
        {
          "id": 1,
          "share": 100
        }
      ],
      "note": 0.8,
      "beaute": 0.5,
      "arome": 0.57,
      "fraicheur": 1.0,
      "douceur": 0.0,
      "longueur": 0.25
    }
  ]
}
)");
}

} // namespace
