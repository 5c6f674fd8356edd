/*
 * Loads the example data files through DataFolder into a catalogue and a book, then checks that
 * saving and loading again loses and alters nothing. The fixture gives each test its own temporary
 * copy to load and save, while kIba stays the reference to compare with. Files are compared as
 * sorted records where order may differ, and byte for byte between one save and the next.
 */
#include "BookFixtures.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

// The records of ingredients.txt ("name TAB id TAB" each) or the lines of cocktails.txt, sorted.
std::vector<std::string> SortedRecords(const std::string& bytes, bool ingredients) {
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = 0;
        if (ingredients) {
            // The inner find stops at the TAB after the name, the outer one at the TAB after the
            // identifier. For "Gin\t1\t" they give 3 and 5, so end is 6, where the next record
            // starts.
            end = bytes.find('\t', bytes.find('\t', start) + 1) + 1;
        } else {
            end = bytes.find("\r\n", start) + 2;
        }
        records.push_back(bytes.substr(start, end - start));
        start = end;
    }
    // Sorting hides a change of order but keeps duplicates, so a record written twice still makes
    // the lists differ.
    std::sort(records.begin(), records.end());
    return records;
}

class IbaBook : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {kIngredientsFile, kCocktailsFile}) {
            fs::copy_file(kIba / name, dir_.Path() / name);
        }
    }
    TemporaryFolder dir_;
};

} // namespace

TEST_F(IbaBook, LoadsCleanly) {
    DataFolder folder(dir_.Path());
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    const std::vector<LoadProblem> problems = folder.Load(catalogue, book);
    EXPECT_TRUE(problems.empty()) << DescribeLoadProblems(problems);
    EXPECT_EQ(catalogue.Count(), 110u);
    EXPECT_EQ(book.Count(), 90u);

    // The expected maximum comes from the parser alone, so it does not depend on the catalogue
    // under test.
    const IngredientsRead read = ParseIngredients(ReadBytes(kIba / kIngredientsFile));
    int32_t largest = 0;
    for (const Ingredient& ingredient : read.ingredients) {
        largest = std::max(largest, ingredient.Id);
    }
    EXPECT_EQ(catalogue.MaxIdIngredient(), largest);
    for (std::size_t i = 0; i < book.Count(); ++i) {
        for (const Ingredient& line : book.At(i).Ingredients) {
            // Cocktail lines in the file hold an identifier and a share but no name, so Nom must
            // have been filled in from the catalogue. The ASSERT stops the test before a null
            // result is dereferenced.
            ASSERT_NE(catalogue.TrouverIngredient(line.Id), nullptr) << book.NameAt(i);
            EXPECT_EQ(line.Nom, catalogue.TrouverIngredient(line.Id)->Nom);
        }
    }
}

// Load, save, load again: the same catalogue and book; a second save writes the same bytes; the saved
// files hold every record of the originals byte for byte, in display order rather than file order.
TEST_F(IbaBook, SaveAndReloadGiveTheSameCatalogueAndBook) {
    DataFolder folder(dir_.Path());
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    ASSERT_TRUE(folder.Load(catalogue, book).empty());
    ASSERT_TRUE(folder.Save(catalogue, book).Saved());
    // After a clean load there is no backup, and a finished save leaves no temporary file.
    EXPECT_EQ(FolderEntries(dir_.Path()), (std::vector<std::string>{"cocktails.txt", "ingredients.txt"}));

    const std::string ingredients = ReadBytes(dir_.Path() / kIngredientsFile);
    const std::string cocktails = ReadBytes(dir_.Path() / kCocktailsFile);
    const std::string originalIngredients = ReadBytes(kIba / kIngredientsFile);
    const std::string originalCocktails = ReadBytes(kIba / kCocktailsFile);
    EXPECT_EQ(SortedRecords(ingredients, true), SortedRecords(originalIngredients, true));
    EXPECT_EQ(SortedRecords(cocktails, false), SortedRecords(originalCocktails, false));

    DataFolder again(dir_.Path());
    IngredientCatalogue reloadedCatalogue(kTestLocale);
    CocktailBook reloadedBook(kTestLocale);
    ASSERT_TRUE(again.Load(reloadedCatalogue, reloadedBook).empty());
    ExpectSameCatalogue(catalogue, reloadedCatalogue);
    ExpectSameBook(book, reloadedBook);

    // Objects loaded in the original file order and objects loaded from the saved files must both
    // write the first save's bytes.
    ASSERT_TRUE(folder.Save(catalogue, book).Saved());
    EXPECT_EQ(ReadBytes(dir_.Path() / kIngredientsFile), ingredients);
    EXPECT_EQ(ReadBytes(dir_.Path() / kCocktailsFile), cocktails);
    ASSERT_TRUE(again.Save(reloadedCatalogue, reloadedBook).Saved());
    EXPECT_EQ(ReadBytes(dir_.Path() / kIngredientsFile), ingredients);
    EXPECT_EQ(ReadBytes(dir_.Path() / kCocktailsFile), cocktails);
}
