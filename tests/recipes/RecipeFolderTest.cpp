/*
 * Checks how recipe notes are loaded, compared and saved beside the cocktail book, on real files
 * in a temporary folder. The fixture keeps one book, one set of notes and one RecipeFolder, which
 * remembers between calls what counts as unsaved. A test edits the notes, saves through
 * SaveBookAndSides, then looks at the file, at Changed, or at the notes after a Reload through a
 * DataFolder.
 */
#include "recipes/RecipeFile.h"
#include "recipes/RecipeFolder.h"

#include "BookRecords.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

class RecipeFolderTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 1}, {"Tonic", 2}});
    CocktailBook book{kTestLocale};
    HomeBar bar;
    BarFolder bars;
    RecipeFolder recipes;
    RecipeNotes notes;

    void SetUp() override {
        book.Add("Gin Tonic", MakeCocktail({{1, 40}, {2, 60}}, {0.8f}));
        book.Add("Martini", MakeCocktail({{1, 100}}, {0.6f}));
    }
    std::filesystem::path File() const { return folder.Path() / kRecipesFile; }
    BookSave Save(DataFolder& data, const ConfirmOverwrite& confirm = {}) {
        return SaveBookAndSides(data, bars, recipes, catalogue, book, bar, notes, confirm);
    }
    // Saves the book, then loads the folder afresh as the window does.
    std::vector<LoadProblem> Reload(DataFolder& data) {
        // Read into throwaway objects, so the book filled by SetUp stays the one that Save writes.
        // Only the notes are replaced, and they are emptied first so that nothing from before the
        // load can pass for loaded data.
        IngredientCatalogue readCatalogue;
        CocktailBook readBook;
        EXPECT_TRUE(data.Load(readCatalogue, readBook).empty());
        notes = RecipeNotes{};
        return recipes.Load(data, notes);
    }
};

TEST_F(RecipeFolderTest, EntriesAreSavedWithTheBookAndCountAsChangesUntilThen) {
    DataFolder data(folder.Path());
    EXPECT_TRUE(Reload(data).empty());
    EXPECT_FALSE(recipes.Changed(notes));
    EXPECT_TRUE(Save(data).result.Saved());
    // With no entry to store, a successful save creates no recipes file at all.
    EXPECT_FALSE(std::filesystem::exists(File()));

    notes.Entry("Gin Tonic").favourite = true;
    EXPECT_TRUE(recipes.Changed(notes));
    EXPECT_TRUE(Save(data).result.Saved());
    EXPECT_FALSE(recipes.Changed(notes));
    // Copied because Reload resets the notes; the comparison below then proves that the entry came
    // back from the file.
    const RecipeNotes written = notes;
    DataFolder again(folder.Path());
    EXPECT_TRUE(Reload(again).empty());
    EXPECT_EQ(notes, written);
    EXPECT_FALSE(recipes.Changed(notes));
}

TEST_F(RecipeFolderTest, AFileWithProblemsIsKeptAsBakAndAnotherProgramsChangeIsAsked) {
    // The volume is text where a number is expected, which gives the single problem; the Gin Tonic
    // entry beside it must still load.
    const std::string old = R"({"Martini": {"volume": "beaucoup"}, "Gin Tonic": {"glass": "Highball"}})";
    WriteBytes(File(), old);
    DataFolder data(folder.Path());
    const std::vector<LoadProblem> problems = Reload(data);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, kRecipesFile);
    EXPECT_EQ(problems[0].backup, "recettes.json.bak");
    EXPECT_EQ(notes.Of("Gin Tonic").glass, "Highball");
    EXPECT_TRUE(Save(data).result.Saved());
    EXPECT_EQ(ReadBytes(folder.Path() / "recettes.json.bak"), old);
    EXPECT_EQ(ParseRecipes(ReadBytes(File())).notes, notes);

    // Another program writes the file: the save asks, and a refusal writes nothing.
    WriteBytes(File(), "{}");
    // Gives the save something to write to the recipes file that has just changed on disk.
    notes.Entry("Martini").glass = "Coupe";
    std::vector<std::string> asked;
    const BookSave kept = Save(data, [&](const std::string& name) {
        asked.push_back(name);
        return false;
    });
    EXPECT_TRUE(kept.result.abandoned);
    EXPECT_EQ(asked, std::vector<std::string>{kRecipesFile});
    EXPECT_EQ(ReadBytes(File()), "{}");
    EXPECT_TRUE(recipes.Changed(notes));
}

TEST_F(RecipeFolderTest, AFailedWriteLeavesTheOldFileAndTheChangesToSave) {
    WriteBytes(File(), "{}\n");
    // The hook answers ENOSPC, the error for a full disk, whatever it is given. Loading does not
    // depend on it, so the reload below still succeeds.
    DataFolder data(folder.Path(), [](int, std::string_view) { return ENOSPC; });
    ASSERT_TRUE(Reload(data).empty());
    notes.Entry("Martini").glass = "Coupe";
    const BookSave save = Save(data);
    EXPECT_FALSE(save.result.Saved());
    EXPECT_EQ(ReadBytes(File()), "{}\n");
    EXPECT_TRUE(recipes.Changed(notes));
}

TEST_F(RecipeFolderTest, RenamingAndRemovingFollowTheBookAndOrphansGoAtTheNextSave) {
    notes.Entry("Martini").glass = "Coupe";
    notes.Entry("Gin Tonic").favourite = true;
    // An entry whose cocktail is not in the book (a file edited elsewhere) stays until the save.
    notes.Entry("Vieux Carr\xE9").glass = "Old fashioned";

    // Renamed in the book: the entry follows.
    book.Remove({1});
    // The book changes before the notes are told, because Rename takes the book to see whether the
    // old name is still in use. Here no Martini is left, so the entry moves instead of being
    // copied.
    book.Add("Dry Martini", MakeCocktail({{1, 100}}, {0.6f}));
    notes.Rename("Martini", "Dry Martini", book);
    EXPECT_EQ(notes.Find("Martini"), nullptr);
    EXPECT_EQ(notes.Of("Dry Martini").glass, "Coupe");
    // Renamed while another cocktail keeps the old name: copied.
    book.Add("Gin Tonic 2", MakeCocktail({{1, 50}, {2, 50}}, {}));
    notes.Rename("Gin Tonic", "Gin Tonic 2", book);
    EXPECT_TRUE(notes.Of("Gin Tonic").favourite);
    EXPECT_TRUE(notes.Of("Gin Tonic 2").favourite);
    // Removed: the entry goes, unless a cocktail of the book still bears the name.
    std::size_t index = 0;
    while (book.NameAt(index) != "Gin Tonic 2") ++index;
    // The position is searched for because the book orders itself by name. The loop has no end
    // test and relies on the name being present.
    book.Remove({index});
    notes.Removed({"Gin Tonic 2"}, book);
    EXPECT_EQ(notes.Find("Gin Tonic 2"), nullptr);
    // The cocktail Gin Tonic was never taken out of the book, so this call must leave its entry
    // alone.
    notes.Removed({"Gin Tonic"}, book);
    EXPECT_NE(notes.Find("Gin Tonic"), nullptr);
    EXPECT_NE(notes.Find("Vieux Carr\xE9"), nullptr);

    DataFolder data(folder.Path());
    const BookSave save = Save(data);
    EXPECT_TRUE(save.result.Saved());
    // Names in the book and the notes hold é as the single byte E9, while the message below is
    // UTF-8, with C3 A9.
    EXPECT_EQ(save.dropped, std::vector<std::string>{"Vieux Carr\xE9"});
    // The last literal is split after A9 because the following e is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ(DescribeDropped(save.dropped),
              "La fiche de \xC2\xAB Vieux Carr\xC3\xA9 \xC2\xBB, qui n'est plus dans le livre, a \xC3\xA9t\xC3\xA9 "
              "retir\xC3\xA9" "e de recettes.json.");
    EXPECT_EQ(notes.Find("Vieux Carr\xE9"), nullptr);
    EXPECT_EQ(ParseRecipes(ReadBytes(File())).notes, notes);
    // The first save also took the orphan out of the notes in memory, so a second one has nothing
    // to drop.
    EXPECT_TRUE(Save(data).dropped.empty());
}

} // namespace
