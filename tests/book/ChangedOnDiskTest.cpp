// A save checks that each file is still the one it loaded or last saved before replacing it.
#include "BookFixtures.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Loads the folder cleanly and adds an ingredient, so that the next save has something to write.
void LoadAndAdd(DataFolder& folder, LoadedBook& loaded, const std::string& name) {
    ASSERT_TRUE(folder.Load(loaded.catalogue, loaded.book).empty());
    Ingredient added;
    added.Nom = name;
    added.Id = loaded.catalogue.IssueId();
    loaded.catalogue.Add(added);
}

// Records the questions and gives one answer to all of them.
struct Answers {
    bool overwrite = true;
    std::vector<std::string> asked;
    ConfirmOverwrite Confirm() {
        return [this](const std::string& name) {
            asked.push_back(name);
            return overwrite;
        };
    }
};

void SetModified(const fs::path& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

// Another program rewrote ingredients.txt: the save asks once, naming it. Keeping the other version
// writes nothing at all, not even the file that did not change; overwriting writes both, and what this
// save wrote needs no question the next time.
TEST(ChangedOnDisk, ChangedFileIsReplacedOnlyWhenTheAnswerSaysSo) {
    const TemporaryFolder dir;
    WriteDataFiles(dir.Path(), kGimletIngredients, kGimletCocktails);
    DataFolder folder(dir.Path());
    LoadedBook loaded;
    LoadAndAdd(folder, loaded, "Rhum");
    loaded.book.Add("Daiquiri", MakeCocktail({{3, 100}}, {0.9f}));
    WriteBytes(dir.Path() / kIngredientsFile, "Vodka\t9\t");

    Answers keep{false, {}};
    const SaveResult kept = folder.Save(loaded.catalogue, loaded.book, keep.Confirm());
    EXPECT_TRUE(kept.abandoned);
    EXPECT_TRUE(kept.problems.empty());
    EXPECT_FALSE(kept.Saved());
    EXPECT_EQ(keep.asked, (std::vector<std::string>{kIngredientsFile}));
    EXPECT_EQ(ReadBytes(dir.Path() / kIngredientsFile), "Vodka\t9\t");
    EXPECT_EQ(ReadBytes(dir.Path() / kCocktailsFile), kGimletCocktails);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{kCocktailsFile, kIngredientsFile}));

    Answers overwrite;
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book, overwrite.Confirm()).Saved());
    EXPECT_EQ(overwrite.asked, (std::vector<std::string>{kIngredientsFile}));
    EXPECT_EQ(ReadBytes(dir.Path() / kIngredientsFile), FormatIngredients(loaded.catalogue));
    EXPECT_EQ(ReadBytes(dir.Path() / kCocktailsFile), FormatCocktails(loaded.book));

    Answers none;
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book, none.Confirm()).Saved());
    EXPECT_TRUE(none.asked.empty());
}

// A caller with no one to ask (the command line) never overwrites another program's work: nothing is
// written, and the save says why.
TEST(ChangedOnDisk, WithoutAConfirmationNothingIsOverwritten) {
    const TemporaryFolder dir;
    WriteBytes(dir.Path() / kIngredientsFile, kGimletIngredients);
    DataFolder folder(dir.Path());
    LoadedBook loaded;
    LoadAndAdd(folder, loaded, "Rhum");
    WriteBytes(dir.Path() / kCocktailsFile, kGimletCocktails);

    const SaveResult result = folder.Save(loaded.catalogue, loaded.book);
    EXPECT_TRUE(result.abandoned);
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].file, kIngredientsFile);
    EXPECT_EQ(result.problems[0].reason, "rien n'a été enregistré");
    EXPECT_EQ(result.problems[1].file, kCocktailsFile);
    EXPECT_EQ(
        result.problems[1].reason,
        "le fichier a été modifié par un autre programme depuis son ouverture : rien n'a été enregistré");
    EXPECT_EQ(ReadBytes(dir.Path() / kIngredientsFile), kGimletIngredients);
    EXPECT_EQ(ReadBytes(dir.Path() / kCocktailsFile), kGimletCocktails);
}

// What counts as a change is another program's bytes: a file touched or copied back with the same bytes
// is no change, nor is one removed; one created since, or replaced by other bytes, is.
TEST(ChangedOnDisk, OnlyOtherBytesCountAsAChange) {
    struct Case {
        const char* label;
        bool presentAtLoad;
        std::function<void(const fs::path&)> change;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"touched", true, [](const fs::path& file) { SetModified(file, 2000000000); }, false},
        {"copied back", true,
         [](const fs::path& file) {
             WriteBytes(file.string() + ".copy", kGimletIngredients);
             fs::rename(file.string() + ".copy", file);
         },
         false},
        {"removed", true, [](const fs::path& file) { fs::remove(file); }, false},
        {"created", false, [](const fs::path& file) { WriteBytes(file, "Vodka\t9\t"); }, true},
        {"replaced by other bytes of the same size", true,
         [](const fs::path& file) {
             WriteBytes(file.string() + ".copy", "Citron vert\t2\tRhum\t1\t");
             fs::rename(file.string() + ".copy", file);
         },
         true},
        {"rewritten in place", true,
         [](const fs::path& file) { WriteBytes(file, "Citron vert\t2\tGin\t1\tRhum\t7\t"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TemporaryFolder dir;
        const fs::path file = dir.Path() / kIngredientsFile;
        if (c.presentAtLoad) {
            WriteBytes(file, kGimletIngredients);
            SetModified(file, 1600000000);
        }
        DataFolder folder(dir.Path());
        LoadedBook loaded;
        LoadAndAdd(folder, loaded, "Vodka");
        c.change(file);
        Answers answers;
        EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book, answers.Confirm()).Saved());
        EXPECT_EQ(answers.asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(ReadBytes(file), FormatIngredients(loaded.catalogue));
    }
}

// Another save that ends while this one writes its temporary files (after its checks, before its
// renames) is seen in time: the question comes, and keeping the other version keeps it whole.
TEST(ChangedOnDisk, ASaveThatEndsMeanwhileIsNotOverwrittenUnasked) {
    const TemporaryFolder dir;
    WriteDataFiles(dir.Path(), kGimletIngredients, kGimletCocktails);
    DataFolder other(dir.Path());
    LoadedBook theirs;
    LoadAndAdd(other, theirs, "Vodka");

    bool otherSaved = false;
    SaveSeams seams;
    seams.write = [&](int fd, std::string_view bytes) {
        if (!otherSaved) {
            otherSaved = true;
            EXPECT_TRUE(other.Save(theirs.catalogue, theirs.book).Saved());
        }
        return WriteAll(fd, bytes);
    };
    DataFolder folder(dir.Path(), seams);
    LoadedBook mine;
    LoadAndAdd(folder, mine, "Rhum");
    Answers keep{false, {}};
    EXPECT_TRUE(folder.Save(mine.catalogue, mine.book, keep.Confirm()).abandoned);
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(keep.asked, (std::vector<std::string>{kIngredientsFile}));
    EXPECT_EQ(ReadBytes(dir.Path() / kIngredientsFile), FormatIngredients(theirs.catalogue));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{kCocktailsFile, kIngredientsFile}));
}
