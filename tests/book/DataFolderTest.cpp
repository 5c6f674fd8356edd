/*
 * Checks how a DataFolder loads and saves the pair of data files, and the French messages built
 * from the problems it reports. A typical test writes raw bytes, loads them with LoadBook, changes
 * the catalogue or the book, saves, then compares bytes, problems and folder entries. Load and
 * save go through the same DataFolder, because the save acts on what the load found, such as a
 * damaged file and the backup name announced for it. Failures come either from the state of the
 * folder or from seams given to the constructor, which replace the write call or the suffix of
 * temporary names.
 */
#include "BookFixtures.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Adds an ingredient so that the next save has something new to write.
void AddRhum(IngredientCatalogue& catalogue) {
    // After the gimlet files, whose largest Id is 2, the issued Id is 3, so the saved record reads
    // "Rhum\t3\t". Call this after the load, or the Id will not follow those of the files.
    Ingredient rhum;
    rhum.Nom = "Rhum";
    rhum.Id = catalogue.IssueId();
    catalogue.Add(rhum);
}

// The path an open file descriptor writes to.
std::string PathOf(int fd) {
    char target[4096];
    // readlink adds no terminating null, so the string is built from the returned length. A
    // failure gives an empty path, which contains no marker and so lets the write go through
    // normally.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

// A write that fails with error, after writing half the bytes, for files whose path contains marker.
WriteCall FailingWrite(const std::string& marker, int error) {
    // The captures are copies, because the returned function outlives the arguments of this call.
    return [marker, error](int fd, std::string_view bytes) {
        if (PathOf(fd).find(marker) == std::string::npos) {
            return WriteAll(fd, bytes);
        }
        // Half the bytes really reach the file, so a leftover temporary file or a replaced data
        // file would show in the checks. The result of this partial write is ignored: the caller
        // sees only the chosen errno value.
        WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        return error;
    };
}

// GoogleTest builds a new fixture object for each test, so each starts with its own folder. Tests
// that loop over independent cases make a TemporaryFolder per round instead.
class DataFolderTest : public ::testing::Test {
protected:
    void WriteFiles(const std::string& ingredients, const std::string& cocktails) {
        WriteDataFiles(dir_.Path(), ingredients, cocktails);
    }
    std::string Read(const std::string& name) const { return ReadBytes(dir_.Path() / name); }
    std::vector<std::string> Entries() const { return FolderEntries(dir_.Path()); }

    TemporaryFolder dir_;
};

// Comparing vectors depends on order, so expected entries are listed by ascending name. An exact
// match also proves that no temporary file or backup is left.
const std::vector<std::string> kJustTheDataFiles = {"cocktails.txt", "ingredients.txt"};

} // namespace

TEST_F(DataFolderTest, NoDataFilesGiveEmptyListsAndSaveCreatesEmptyFiles) {
    DataFolder folder(dir_.Path());
    LoadedBook loaded = LoadBook(folder);
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.catalogue.Count(), 0u);
    EXPECT_EQ(loaded.book.Count(), 0u);
    EXPECT_EQ(loaded.catalogue.MaxIdIngredient(), 0);
    // Absent files are no load problem, and saving empty lists still creates both files, with zero
    // bytes.
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
    EXPECT_EQ(Entries(), kJustTheDataFiles);
    EXPECT_EQ(fs::file_size(dir_.Path() / kIngredientsFile), 0u);
    EXPECT_EQ(fs::file_size(dir_.Path() / kCocktailsFile), 0u);
}

TEST_F(DataFolderTest, EmptyFilesLoadCleanly) {
    WriteFiles("", "");
    DataFolder folder(dir_.Path());
    LoadedBook loaded = LoadBook(folder);
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.catalogue.Count(), 0u);
    EXPECT_EQ(loaded.book.Count(), 0u);
    // Files of zero bytes count as cleanly loaded, so replacing them makes no backup.
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
    EXPECT_EQ(Entries(), kJustTheDataFiles);
}

TEST_F(DataFolderTest, CleanFilesLoadAndSaveBackWithoutBackup) {
    WriteFiles(kGimletIngredients, kGimletCocktails);
    DataFolder folder(dir_.Path());
    LoadedBook loaded = LoadBook(folder);
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(CatalogueNames(loaded.catalogue), (std::vector<std::string>{"Citron vert", "Gin"}));
    ASSERT_EQ(loaded.book.Count(), 1u);
    // The name is found through the catalogue; when the catalogue could not be read, the same
    // field is empty, as the test of the unreadable file shows.
    EXPECT_EQ(loaded.book.At(0).Ingredients[0].Nom, "Gin");
    EXPECT_EQ(loaded.catalogue.MaxIdIngredient(), 2);

    // Saving without a change must give back the same bytes. The second save, through the same
    // DataFolder, must then add the new record and nothing else.
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
    EXPECT_EQ(Read(kIngredientsFile), kGimletIngredients);
    EXPECT_EQ(Read(kCocktailsFile), kGimletCocktails);
    AddRhum(loaded.catalogue);
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
    EXPECT_EQ(Read(kIngredientsFile), kGimletIngredients + "Rhum\t3\t");
    EXPECT_EQ(Entries(), kJustTheDataFiles);
}

// A file that did not load cleanly is copied to <name>.bak by the first save that replaces it, and only
// then; the other file, loaded cleanly, gets no copy.
TEST_F(DataFolderTest, FileThatDidNotLoadCleanlyIsKeptAsBakBeforeTheFirstSave) {
    // One row per file of the pair: the bytes of both, which one is damaged, which one is clean,
    // and the line the problem must name.
    struct Case {
        std::string ingredients;
        std::string cocktails;
        std::string damaged;
        std::string clean;
        int line;
    };
    const std::vector<Case> cases = {
        {kGimletIngredients + "Rhum\t3", kGimletCocktails, kIngredientsFile, kCocktailsFile, 1},
        {kGimletIngredients, kGimletCocktails + "Mojito\t1\t9", kCocktailsFile, kIngredientsFile, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        TemporaryFolder dir;
        WriteBytes(dir.Path() / kIngredientsFile, c.ingredients);
        WriteBytes(dir.Path() / kCocktailsFile, c.cocktails);
        // Taken before the load and the save, as the backup must match these bytes exactly,
        // damaged tail included.
        const std::string original = ReadBytes(dir.Path() / c.damaged);
        DataFolder folder(dir.Path());
        LoadedBook loaded = LoadBook(folder);
        ASSERT_EQ(loaded.problems.size(), 1u);
        EXPECT_EQ(loaded.problems[0].file, c.damaged);
        EXPECT_EQ(loaded.problems[0].line, c.line);
        EXPECT_EQ(loaded.catalogue.Count(), 2u);
        EXPECT_EQ(loaded.book.Count(), 1u);
        // Loading alone writes nothing.
        EXPECT_EQ(FolderEntries(dir.Path()), kJustTheDataFiles);

        EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
        const fs::path backup = dir.Path() / (c.damaged + ".bak");
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_FALSE(fs::exists(dir.Path() / (c.clean + ".bak")));
        // The rewritten file holds just the records that were loaded, so the damaged tail now
        // survives only in the backup.
        EXPECT_EQ(ReadBytes(dir.Path() / kIngredientsFile), kGimletIngredients);
        EXPECT_EQ(ReadBytes(dir.Path() / kCocktailsFile), kGimletCocktails);

        // A later save replaces the data file only: the copy still holds what the damaged file held.
        AddRhum(loaded.catalogue);
        EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
        EXPECT_EQ(ReadBytes(backup), original);
        EXPECT_EQ(ReadBytes(dir.Path() / kIngredientsFile), kGimletIngredients + "Rhum\t3\t");
        // Two data files and one backup; a second copy made by the later save would give 4.
        EXPECT_EQ(FolderEntries(dir.Path()).size(), 3u);
    }
}

// A data file whose name a folder holds cannot be written: the save says which file and why, in
// French, leaves the folder as it was, and still writes the other file.
TEST_F(DataFolderTest, SaveReportsAFileNameTakenByAFolderAndWritesNoFileOfTheSet) {
    for (const std::string blocked : {kIngredientsFile, kCocktailsFile}) {
        SCOPED_TRACE(blocked);
        TemporaryFolder dir;
        WriteDataFiles(dir.Path(), kGimletIngredients, kGimletCocktails);
        DataFolder folder(dir.Path());
        LoadedBook loaded = LoadBook(folder);
        AddRhum(loaded.catalogue);
        loaded.book.Add("Ti' punch", MakeCocktail({{3, 100}}, {0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
        // The folder takes the name only after a clean load, so the obstacle is met by the save
        // alone.
        fs::remove(dir.Path() / blocked);
        fs::create_directory(dir.Path() / blocked);
        WriteBytes(dir.Path() / blocked / "keep.txt", "old");

        const std::vector<SaveProblem> problems = folder.Save(loaded.catalogue, loaded.book).problems;
        // One blocked name gives two problems, because the files are saved as a set: the blocked
        // one has its own reason, and the other is held back on its account.
        ASSERT_EQ(problems.size(), 2u);
        const std::string other = blocked == kIngredientsFile ? kCocktailsFile : kIngredientsFile;
        // The problems are picked by file name, so the checks hold whichever of the two is
        // reported first.
        const SaveProblem& stopped = problems[0].file == blocked ? problems[0] : problems[1];
        const SaveProblem& held = problems[0].file == blocked ? problems[1] : problems[0];
        EXPECT_EQ(stopped.file, blocked);
        EXPECT_NE(stopped.reason.find("dossier"), std::string::npos) << stopped.reason;
        EXPECT_EQ(held.file, other);
        EXPECT_EQ(held.reason, "rien n'a été enregistré, car " + blocked +
                                   " ne peut pas l'être (les fichiers du livre sont enregistrés tous "
                                   "ensemble ou pas du tout)");
        EXPECT_EQ(ReadBytes(dir.Path() / blocked / "keep.txt"), "old");
        EXPECT_EQ(FolderEntries(dir.Path()), kJustTheDataFiles);
        // Both lists were changed before the save, so the loaded bytes found here prove that the
        // other file was not written.
        EXPECT_EQ(ReadBytes(dir.Path() / other),
                  other == kIngredientsFile ? kGimletIngredients : kGimletCocktails);
        const std::string message = DescribeSaveProblems(problems);
        EXPECT_NE(message.find(blocked), std::string::npos) << message;
        EXPECT_NE(message.find("Des fichiers n'ont pas pu être sauvegardés"), std::string::npos) << message;
        EXPECT_NE(message.find("L'ancien contenu de ces fichiers est resté intact."), std::string::npos)
            << message;
    }
}

TEST_F(DataFolderTest, SaveIntoAFolderThatIsGoneReportsBothFiles) {
    WriteFiles(kGimletIngredients, kGimletCocktails);
    const fs::path gone = dir_.Path() / "gone";
    fs::create_directory(gone);
    // Only ingredients.txt is created in this folder, and the load is still clean: a missing
    // cocktails.txt is an empty book, not a problem.
    WriteBytes(gone / kIngredientsFile, kGimletIngredients);
    DataFolder folder(gone);
    LoadedBook loaded = LoadBook(folder);
    EXPECT_TRUE(loaded.problems.empty());
    fs::remove_all(gone);

    const std::vector<SaveProblem> problems = folder.Save(loaded.catalogue, loaded.book).problems;
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, kIngredientsFile);
    EXPECT_EQ(problems[1].file, kCocktailsFile);
    // Here each file fails for its own reason, the missing folder, unlike a file held back because
    // of the other.
    for (const SaveProblem& problem : problems) {
        EXPECT_NE(problem.reason.find("n'existe pas"), std::string::npos) << problem.reason;
    }
    // A save must not recreate a folder that has disappeared.
    EXPECT_FALSE(fs::exists(gone));
    const std::string message = DescribeSaveProblems(problems);
    EXPECT_NE(message.find("- ingredients.txt : "), std::string::npos) << message;
    EXPECT_NE(message.find("- cocktails.txt : "), std::string::npos) << message;
    EXPECT_NE(message.find("Des fichiers n'ont pas pu être sauvegardés"), std::string::npos) << message;
}

// A write that fails half-way (a full disk) leaves the old file exactly as it was and no temporary
// file behind; the other file is not replaced either, so that the two still belong together.
TEST_F(DataFolderTest, FailedWriteLeavesTheOldFileIntact) {
    // The first file of the set fails, or the second once the first is complete.
    for (const auto& [failing, other] :
         {std::pair{std::string(kIngredientsFile), std::string(kCocktailsFile)},
          {kCocktailsFile, kIngredientsFile}}) {
        SCOPED_TRACE(failing);
        WriteFiles(kGimletIngredients, kGimletCocktails);
        // The marker matches temporary names such as "/.ingredients.txt.AAAAAA" but not
        // "/ingredients.txt", since it needs the dot after the slash. The failure therefore
        // strikes one file's temporary copy and leaves the other's writes alone.
        DataFolder folder(dir_.Path(), FailingWrite("/." + failing + ".", ENOSPC));
        LoadedBook loaded = LoadBook(folder);
        AddRhum(loaded.catalogue);
        loaded.book.Add("Daiquiri", MakeCocktail({{3, 100}}, {0.9f}));

        const std::vector<SaveProblem> problems = folder.Save(loaded.catalogue, loaded.book).problems;
        ASSERT_EQ(problems.size(), 2u);
        const SaveProblem& failed = problems[0].file == failing ? problems[0] : problems[1];
        const SaveProblem& held = problems[0].file == failing ? problems[1] : problems[0];
        EXPECT_NE(failed.reason.find("le disque est plein"), std::string::npos) << failed.reason;
        EXPECT_EQ(held.file, other);
        EXPECT_NE(held.reason.find("car " + failing + " ne peut pas l'être"), std::string::npos)
            << held.reason;
        // When the second file fails, the first one's temporary file is already complete. Finding
        // the old bytes in both shows that no data file is replaced until all the writes have
        // succeeded.
        EXPECT_EQ(Read(kIngredientsFile), kGimletIngredients);
        EXPECT_EQ(Read(kCocktailsFile), kGimletCocktails);
        // The half-written temporary file and any finished one of the other file must both be
        // gone.
        EXPECT_EQ(Entries(), kJustTheDataFiles);
    }
}

// When the copy of a damaged file cannot be made (every temporary name of it is taken), the damaged file
// is not replaced either; a backup name that is a link is skipped, never written through.
TEST_F(DataFolderTest, DamagedFileIsNotReplacedWhenItsCopyCannotBeMade) {
    const std::string damaged = kGimletIngredients + "Rhum\tx\t";
    WriteFiles(damaged, kGimletCocktails);
    // The link points to nothing, so a test that follows links would call this name free. It must
    // count as taken, which moves the backup to "ingredients.txt.bak.1".
    fs::create_symlink("gone/copie.txt", dir_.Path() / "ingredients.txt.bak");
    SaveSeams seams;
    // With a constant suffix, each new attempt at a temporary name gives the same one, so a single
    // existing file is enough to block them all.
    seams.suffix = [] { return std::string("AAAAAA"); };
    DataFolder folder(dir_.Path(), seams);
    LoadedBook loaded = LoadBook(folder);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.problems[0].backup, "ingredients.txt.bak.1");
    // The temporary name is built on "ingredients.txt.bak", without the ".1" of the final backup
    // name. If that scheme changes, this file no longer blocks the copy and the test loses its
    // point.
    WriteBytes(dir_.Path() / ".ingredients.txt.bak.AAAAAA", "taken");

    const std::vector<SaveProblem> problems = folder.Save(loaded.catalogue, loaded.book).problems;
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, kIngredientsFile);
    EXPECT_NE(problems[0].reason.find("impossible de garder l'ancien fichier"), std::string::npos)
        << problems[0].reason;
    EXPECT_EQ(Read(kIngredientsFile), damaged);
    // No "ingredients.txt.bak.1" appears: a copy that failed must leave nothing under the
    // announced name.
    EXPECT_EQ(Entries(), (std::vector<std::string>{".ingredients.txt.bak.AAAAAA", "cocktails.txt",
                                                   "ingredients.txt", "ingredients.txt.bak"}));

    fs::remove(dir_.Path() / ".ingredients.txt.bak.AAAAAA");
    // With the obstacle gone, a DataFolder without seams loads the same damaged bytes and can make
    // the copy.
    DataFolder again(dir_.Path());
    loaded = LoadBook(again);
    ASSERT_TRUE(again.Save(loaded.catalogue, loaded.book).Saved());
    EXPECT_EQ(Read("ingredients.txt.bak.1"), damaged);
    // Writing through the link would have created its target, so the target's absence shows that
    // the link was skipped.
    EXPECT_FALSE(fs::exists(dir_.Path() / "gone"));
    EXPECT_EQ(fs::read_symlink(dir_.Path() / "ingredients.txt.bak"), "gone/copie.txt");
}

// A backup that exists is never replaced, whatever it is: each file that did not load cleanly takes the
// next free name, which the load message gives.
TEST_F(DataFolderTest, BackupsTakeTheNextFreeNameAndNeverReplaceOne) {
    WriteFiles(kGimletIngredients + "Rhum\tx\t", kGimletCocktails + "Mojito\t1\t9");
    fs::create_directory(dir_.Path() / "ingredients.txt.bak");
    WriteBytes(dir_.Path() / "ingredients.txt.bak" / "keep.txt", "old");
    WriteBytes(dir_.Path() / "ingredients.txt.bak.1", "first copy");
    WriteBytes(dir_.Path() / "cocktails.txt.bak", "older copy");
    // For the ingredients, a folder holds .bak and a file holds .bak.1, so the first round takes
    // .bak.2; for the cocktails only .bak is taken, which gives .bak.1. The second round finds
    // those copies in place and moves one number further.
    for (const auto& [ingredientsCopy, cocktailsCopy] :
         {std::pair{"ingredients.txt.bak.2", "cocktails.txt.bak.1"},
          {"ingredients.txt.bak.3", "cocktails.txt.bak.2"}}) {
        SCOPED_TRACE(ingredientsCopy);
        // Read at the start of each round, since these are the damaged bytes that the new copies
        // must hold.
        const std::string ingredientsBefore = Read(kIngredientsFile);
        const std::string cocktailsBefore = Read(kCocktailsFile);
        DataFolder folder(dir_.Path());
        LoadedBook loaded = LoadBook(folder);
        ASSERT_EQ(loaded.problems.size(), 2u);
        EXPECT_EQ(loaded.problems[0].backup, ingredientsCopy);
        EXPECT_EQ(loaded.problems[1].backup, cocktailsCopy);
        const std::string message = DescribeLoadProblems(loaded.problems);
        // The message lists cocktails.txt's copy first, although the problems come with
        // ingredients.txt first.
        EXPECT_NE(message.find(std::string("gardé dans ") + cocktailsCopy + " et " + ingredientsCopy + "."),
                  std::string::npos)
            << message;

        // The names announced at load must be the ones the save really uses, or the message would
        // send the user to the wrong file.
        ASSERT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
        EXPECT_EQ(Read(ingredientsCopy), ingredientsBefore);
        EXPECT_EQ(Read(cocktailsCopy), cocktailsBefore);
        EXPECT_EQ(Read("ingredients.txt.bak/keep.txt"), "old");
        EXPECT_EQ(Read("ingredients.txt.bak.1"), "first copy");
        EXPECT_EQ(Read("cocktails.txt.bak"), "older copy");
        // Damaged again for the next round, as another program might leave them.
        WriteFiles(kGimletIngredients + "Rhum\tx\t", kGimletCocktails + "Mojito\t1\t9");
    }
}

// A data file that cannot be read is reported, and never replaced by a save that could not copy it.
TEST_F(DataFolderTest, UnreadableDataFileIsReportedAndNotDestroyed) {
    fs::create_directory(dir_.Path() / kIngredientsFile);
    WriteBytes(dir_.Path() / kCocktailsFile, kGimletCocktails);
    DataFolder folder(dir_.Path());
    LoadedBook loaded = LoadBook(folder);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.problems[0].file, kIngredientsFile);
    EXPECT_EQ(loaded.problems[0].line, 0);
    EXPECT_NE(loaded.problems[0].what.find("ce n'est pas un fichier ordinaire (c'est un dossier)"),
              std::string::npos)
        << loaded.problems[0].what;
    EXPECT_EQ(loaded.book.Count(), 1u);
    // The cocktail is kept although its ingredient is in no catalogue: the name stays empty
    // instead of the recipe being dropped.
    EXPECT_EQ(loaded.book.At(0).Ingredients[0].Nom, "");
    // No ingredient was read, so this 2 comes from the Ids used in the cocktail. Without it, a new
    // ingredient could be given an Id that the recipe already refers to.
    EXPECT_EQ(loaded.catalogue.MaxIdIngredient(), 2);

    const std::vector<SaveProblem> problems = folder.Save(loaded.catalogue, loaded.book).problems;
    // The cocktails loaded cleanly, yet they are held back too, because the set is saved whole or
    // not at all.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, kIngredientsFile);
    EXPECT_EQ(problems[1].file, kCocktailsFile);
    EXPECT_TRUE(fs::is_directory(dir_.Path() / kIngredientsFile));
    EXPECT_EQ(Read(kCocktailsFile), kGimletCocktails);
}

TEST(DescribeProblems, LoadProblemsNameTheFileAndLineInFrench) {
    // The three problems cover a numbered line in each file and a whole-file remark that loses
    // nothing and names no backup.
    const std::string message =
        DescribeLoadProblems({{"cocktails.txt", 4, "nom vide ; ligne ignorée", true, "cocktails.txt.bak.2"},
                              {"ingredients.txt", 1, "nom trop long", true, "ingredients.txt.bak"},
                              {"ingredients.txt", 0, "version plus récente gardée", false, ""}});
    EXPECT_NE(message.find("Les fichiers de données n'ont pas pu être lus entièrement :\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("- cocktails.txt, ligne 4 : nom vide ; ligne ignorée\n"), std::string::npos)
        << message;
    EXPECT_NE(message.find("- ingredients.txt, ligne 1 : nom trop long\n"), std::string::npos) << message;
    EXPECT_NE(message.find("- ingredients.txt : version plus récente gardée\n"), std::string::npos)
        << message;
    EXPECT_NE(message.find("\nCe qui n'a pas pu être lu a été laissé de côté. À la prochaine sauvegarde, "
                           "l'ancien contenu sera gardé dans cocktails.txt.bak.2 et ingredients.txt.bak."),
              std::string::npos)
        << message;
    // Problems that lost nothing and make no backup say so.
    const std::string kept =
        DescribeLoadProblems({{"cocktails.txt", 0, "version plus récente gardée", false, ""}});
    // With no loss, the heading changes and the closing sentence about backups disappears; the
    // full comparison would catch either one left in.
    EXPECT_EQ(kept, "Les fichiers de données ont été lus entièrement, mais :\n- cocktails.txt : version plus "
                    "récente gardée\n");
    // No problems give an empty text, without even a heading.
    EXPECT_EQ(DescribeLoadProblems({}), "");
    EXPECT_EQ(DescribeSaveProblems({}), "");
}

TEST_F(DataFolderTest, ReplacedFilesKeepTheirPermissions) {
    // The unfinished "Rhum" record makes the load report a problem, so that the save creates a
    // backup whose permissions can be checked too.
    WriteFiles(kGimletIngredients + "Rhum", kGimletCocktails);
    fs::permissions(dir_.Path() / kIngredientsFile,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The two files get different modes, 0640 and 0600, so a fixed default or a mix-up between
    // them would fail.
    fs::permissions(dir_.Path() / kCocktailsFile, fs::perms::owner_read | fs::perms::owner_write);
    DataFolder folder(dir_.Path());
    LoadedBook loaded = LoadBook(folder);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
    const auto mode = [&](const std::string& name) {
        // The mask keeps the permission bits and drops any other flag the status carries.
        return fs::status(dir_.Path() / name).permissions() & fs::perms::mask;
    };
    EXPECT_EQ(mode(kIngredientsFile), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The backup takes the mode of the file it copies, so the old content is open to no more users
    // than before.
    EXPECT_EQ(mode("ingredients.txt.bak"),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(mode(kCocktailsFile), fs::perms::owner_read | fs::perms::owner_write);
}

// The names that saves of older versions used are nothing to this one: left as they are, and no save
// goes through them.
TEST_F(DataFolderTest, NamesOfOlderTemporaryFilesAreLeftAlone) {
    WriteFiles(kGimletIngredients, kGimletCocktails);
    WriteBytes(dir_.Path() / "ingredients.txt.tmp", "half a fi");
    // Far longer than the real data, so a save that reused this name would visibly shorten or
    // overwrite it.
    WriteBytes(dir_.Path() / "cocktails.txt.tmp", std::string(100000, 'x'));
    DataFolder folder(dir_.Path());
    LoadedBook loaded = LoadBook(folder);
    // Unrelated names in the folder are not load problems.
    EXPECT_TRUE(loaded.problems.empty());
    AddRhum(loaded.catalogue);
    EXPECT_TRUE(folder.Save(loaded.catalogue, loaded.book).Saved());
    EXPECT_EQ(Read(kIngredientsFile), kGimletIngredients + "Rhum\t3\t");
    EXPECT_EQ(Read(kCocktailsFile), kGimletCocktails);
    EXPECT_EQ(Read("ingredients.txt.tmp"), "half a fi");
    EXPECT_EQ(Read("cocktails.txt.tmp"), std::string(100000, 'x'));
    // All four names and nothing more: the save neither cleaned up the old files nor left one of
    // its own.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"cocktails.txt", "cocktails.txt.tmp", "ingredients.txt",
                                                   "ingredients.txt.tmp"}));
}
