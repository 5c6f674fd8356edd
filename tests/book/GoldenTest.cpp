#include "BookFixtures.h"

#include "book/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const fs::path kData = CALVORA_BOOK_TEST_DATA;

} // namespace

// Each folder under data/golden holds input/ (the two data files as found) and expected/ (the files
// the first save writes, and problems.txt, the start-up message, empty for a clean load). A data file
// that did not load cleanly must be found unchanged as <name>.bak after the save.
class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, LoadThenSaveGivesTheExpectedFilesAndMessage) {
    const fs::path golden = kData / "golden" / GetParam();
    const TemporaryFolder dir;
    for (const char* name : {kIngredientsFile, kCocktailsFile}) {
        fs::copy_file(golden / "input" / name, dir.Path() / name);
    }
    DataFolder folder(dir.Path());
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    const std::vector<LoadProblem> problems = folder.Load(catalogue, book);
    EXPECT_EQ(DescribeLoadProblems(problems), ReadBytes(golden / "expected" / "problems.txt"));

    EXPECT_TRUE(folder.Save(catalogue, book).Saved());
    for (const char* name : {kIngredientsFile, kCocktailsFile}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(dir.Path() / name), ReadBytes(golden / "expected" / name));
        const bool damaged = std::any_of(problems.begin(), problems.end(),
                                         [&](const LoadProblem& problem) { return problem.file == name; });
        const fs::path backup = dir.Path() / (std::string(name) + ".bak");
        EXPECT_EQ(fs::exists(backup), damaged);
        if (damaged) {
            EXPECT_EQ(ReadBytes(backup), ReadBytes(golden / "input" / name));
        }
    }

    // What the save wrote loads whole and saves back to the same bytes; the values the networks cannot
    // learn, kept as they were, are told again.
    DataFolder again(dir.Path());
    IngredientCatalogue reloadedCatalogue(kTestLocale);
    CocktailBook reloadedBook(kTestLocale);
    for (const LoadProblem& problem : again.Load(reloadedCatalogue, reloadedBook)) {
        EXPECT_FALSE(problem.lost) << problem.what;
        EXPECT_NE(problem.what.find("les réseaux ne peuvent pas l'apprendre ; ligne gardée"), std::string::npos)
            << problem.what;
    }
    ExpectSameCatalogue(catalogue, reloadedCatalogue);
    ExpectSameBook(book, reloadedBook);
}

INSTANTIATE_TEST_SUITE_P(Book, Golden, ::testing::Values("reordered", "damaged"));
