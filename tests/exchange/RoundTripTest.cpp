// Export then import into an empty book gives back every record, in both formats.
#include "ExchangeSupport.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The parameter is the format, so each TEST_P below runs once for every value listed in
// INSTANTIATE_TEST_SUITE_P, and ExpectRoundTrip reads it through GetParam.
class RoundTrip : public testing::TestWithParam<ExchangeFormat> {
protected:
    // Exports the book, imports the file into an empty book and checks every record.
    void ExpectRoundTrip(const TestBook& original) {
        const ExportResult exported = ExportBook(GetParam(), original.catalogue, original.book);
        // A fatal failure here leaves only this helper, not the test that called it, so a test
        // should keep the call as its last step.
        ASSERT_FALSE(exported.refusal) << DescribeRefusal(*exported.refusal);
        TestBook copy;
        const ImportPlan plan = ImportInto(copy, GetParam(), exported.bytes);
        // The copy starts empty, so nothing may be recognised as already present: two ingredients
        // named "Gin" must both arrive as new ones.
        EXPECT_EQ(plan.ingredientsFound, 0u);
        EXPECT_EQ(plan.cocktailsFound, 0u);
        ExpectSameRecords(original, copy);
        // Compares the text of the data files too, which catches a difference that would show only
        // once the imported book is saved.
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
                                        {"\x80uro \x8A \x9F", 40},
                                        {" Espace ", 99}});
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float above = std::nextafter(0.57f, 1.0f);
    // Ratings outside 0 to 1, which an import refuses, are in the refusal tests.
    original.book.Add("Kir", MakeCocktail({{7, 20}, {3, 80}}, {-0.0f, denormal, above, 0.1f, 1.0f, 0.999f}));
    original.book.Add("Kir", MakeCocktail({{12, 100}}, {1e-7f, 1.0f, 0.0f, 0.5f, 0.25f, 0.75f}));
    original.book.Add("Vide", MakeCocktail({}, {0.3f, 0.31f, 0.32f, 0.33f, 0.34f, 0.35f}));
    original.book.Add("Gin, \"double\"\x85", MakeCocktail({{3, 0}, {3, 100}, {5, 1}, {40, 50}}, {0.51f}));
    ExpectRoundTrip(original);
}

// Cocktails of one name with the same ratings, next to one another in the book: two of the same lines,
// two of different lines, and one without lines between others.
TEST_P(RoundTrip, CocktailsOfOneNameAndTheSameRatingsStayApart) {
    TestBook original;
    original.catalogue = MakeCatalogue({{"Gin", 1}, {"Citron", 2}});
    for (const std::vector<std::pair<int32_t, int32_t>>& lines :
         {std::vector<std::pair<int32_t, int32_t>>{{1, 60}, {2, 40}}, {{1, 60}, {2, 40}}, {{1, 100}}, {}, {{2, 5}}}) {
        original.book.Add("Gimlet", MakeCocktail(lines, {0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    }
    ExpectRoundTrip(original);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, testing::Values(ExchangeFormat::Json, ExchangeFormat::Csv),
                         [](const testing::TestParamInfo<ExchangeFormat>& param) {
                             // The text becomes part of the test's name, so GoogleTest needs it
                             // unique for each format and made of letters, digits and underscores
                             // only.
                             return FormatName(param.param);
                         });

// The second line uses id 2, which the catalogue lacks. An import would refuse such a file, so the
// export must refuse first and return no bytes, not even a partial text.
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

// Pins the CSV text byte for byte. A cocktail's ratings are repeated on each of its lines, a
// cocktail without lines keeps one row with empty ingredient fields, and an ingredient that no
// cocktail uses comes last with just its name and id. The byte \xE8 comes out as UTF-8.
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

// Cells that a spreadsheet would take for a formula are written after an apostrophe, which it shows as
// text; the import takes it off again, and an apostrophe that is a name's own stays.
TEST(Export, CsvCellsThatLookLikeFormulasAreMarkedAsText) {
    TestBook book;
    book.catalogue = MakeCatalogue({{"=HYPERLINK(\"x\")", 1}, {"+33", 2}, {"@SUM(A1)", 3}, {"-1", -4},
                                    {"'=d\u00E9j\u00E0", 5}, {"'Ti punch", 6}, {"Gin", 7}});
    book.book.Add("-Gimlet", MakeCocktail({{1, 50}, {-4, 50}}, {0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    book.book.Add("'Mar=tini", MakeCocktail({{5, 100}}, {0.5f}));
    const std::string csv = ExportBook(ExchangeFormat::Csv, book.catalogue, book.book).bytes;
    EXPECT_NE(csv.find("\r\n'-Gimlet,\"'=HYPERLINK(\"\"x\"\")\",1,50,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n'-Gimlet,'-1,'-4,50,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n'Mar=tini,''=d"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n,'+33,2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n,'@SUM(A1),3,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n,'Ti punch,6,"), std::string::npos) << csv;
    // No cell of a row begins with a formula's character.
    for (const char* start : {",=", ",+", ",-", ",@", "\n=", "\n+", "\n-", "\n@"}) {
        EXPECT_EQ(csv.find(start), std::string::npos) << start << "\n" << csv;
    }
    TestBook copy;
    ImportInto(copy, ExchangeFormat::Csv, csv);
    ExpectSameRecords(book, copy);
}

// Pins key order, indentation and the final newline. Whole ratings are written 1.0 and 0.0 here,
// where the CSV has 1 and 0.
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

// Ratings with more digits than the data files keep: imported, saved, loaded and imported again, the
// file adds nothing; a rating that differs at the sixth decimal is still another cocktail.
TEST(Import, RatingsAreComparedAtTheDataFilesPrecision) {
    const std::string header = "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n";
    const std::string file = header + "Gimlet,Gin,1,60,0.123456789,0.5,0.5,0.5,0.5,0.333333333\r\n" +
                             "Gimlet,Citron,2,40,0.123456789,0.5,0.5,0.5,0.5,0.333333333\r\n";
    TestBook first;
    first.catalogue = MakeCatalogue({{"Gin", 1}, {"Citron", 2}});
    ImportInto(first, ExchangeFormat::Csv, file);
    ASSERT_EQ(first.book.Count(), 1u);
    // What a save and the next start give.
    TestBook loaded;
    loaded.catalogue = MakeCatalogue({{"Gin", 1}, {"Citron", 2}});
    for (CocktailRecord& record : ParseCocktails(FormatCocktails(first.book)).cocktails) {
        loaded.book.Add(record.name, record.cocktail);
    }
    const ImportPlan again = ImportInto(loaded, ExchangeFormat::Csv, file);
    EXPECT_TRUE(again.cocktails.empty());
    EXPECT_EQ(again.cocktailsFound, 1u);
    const ImportPlan other = ImportInto(loaded, ExchangeFormat::Csv,
                                        header + "Gimlet,Gin,1,60,0.123458,0.5,0.5,0.5,0.5,0.333333333\r\n" +
                                            "Gimlet,Citron,2,40,0.123458,0.5,0.5,0.5,0.5,0.333333333\r\n");
    EXPECT_EQ(other.cocktails.size(), 1u);
}

// A list from elsewhere may leave out the Id column, or its fields: ingredients are known by name.
TEST(Import, CsvWithoutIdsKnowsIngredientsByName) {
    for (const std::string& file :
         {std::string("cocktail,ingredient,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                      "Gimlet,Gin,60,0.8,,,,,\r\nGimlet,Citron,40,0.8,,,,,\r\nMartini,Gin,100,,,,,,\r\n"),
          std::string("cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                      "Gimlet,Gin,,60,0.8,,,,,\r\nGimlet,Citron,,40,0.8,,,,,\r\nMartini,Gin,,100,,,,,,\r\n")}) {
        SCOPED_TRACE(file);
        TestBook target;
        target.catalogue = MakeCatalogue({{"Gin", 7}});
        const ImportPlan plan = ImportInto(target, ExchangeFormat::Csv, file);
        EXPECT_EQ(plan.ingredientsFound, 1u);
        ASSERT_EQ(plan.ingredients.size(), 1u);
        EXPECT_EQ(plan.ingredients[0].Nom, "Citron");
        EXPECT_EQ(plan.ingredients[0].Id, 8);
        ASSERT_EQ(target.book.Count(), 2u);
        EXPECT_EQ(target.book.At(0).Ingredients.size(), 2u);
        EXPECT_EQ(target.book.At(0).Ingredients[0].Id, 7);
        EXPECT_EQ(target.book.At(1).Note, 0.0f);
    }
}

} // namespace
