// Saves killed part-way (the process gets SIGKILL from a seam of the save), then the next start-up.
#include "TestFiles.h"
#include "tests/fault/ChildProcess.h"
#include "tests/fault/FaultBook.h"

#include "book/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace fs = std::filesystem;

namespace {

LoadedBook Load(const fs::path& folder) {
    DataFolder data(folder);
    return LoadBook(data);
}

} // namespace

// Killed between the renames: the catalogue is the new one, the book the old one. The next start says
// so and keeps the complete new book beside the old one (under the next free name), losing nothing;
// the start after that has nothing more to say.
TEST(InterruptedSave, KillBetweenTheRenamesIsReportedAndRecoveredAtStartUp) {
    const TemporaryFolder dir;
    WriteBook(dir.Path(), kOldBook);
    WriteBytes(dir.Path() / "cocktails.txt.recovered", "an earlier one");
    SaveSeams seams;
    seams.beforeCommit = [](const std::string& name) {
        if (name == kCocktailsFile) {
            ::raise(SIGKILL);
        }
    };
    const ChildRun run = RunInChild(std::nullopt, 20, [&] { return LoadChangeSave(dir.Path(), seams); });
    ASSERT_EQ(run.signal, SIGKILL) << run.output;
    const BookFiles expected = Changed(kOldBook);
    ASSERT_EQ(ReadBook(dir.Path()), (BookFiles{expected.ingredients, kOldBook.cocktails}));
    ASSERT_EQ(FolderEntries(dir.Path()).size(), 4u);

    const LoadedBook loaded = Load(dir.Path());
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.problems[0].file, kCocktailsFile);
    EXPECT_FALSE(AnyLost(loaded.problems));
    EXPECT_EQ(
        DescribeLoadProblems(loaded.problems),
        "Les fichiers de données ont été lus entièrement, mais :\n- cocktails.txt : un enregistrement "
        "interrompu avait laissé une version plus récente et complète de ce fichier : elle est gardée dans "
        "cocktails.txt.recovered.1 (c'est la version précédente qui a été chargée)\n");
    EXPECT_EQ(ReadBytes(dir.Path() / "cocktails.txt.recovered.1"), expected.cocktails);
    EXPECT_EQ(ReadBytes(dir.Path() / "cocktails.txt.recovered"), "an earlier one");
    EXPECT_EQ(loaded.catalogue.Count(), 3u);
    EXPECT_EQ(loaded.book.Count(), 1u);
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"cocktails.txt", "cocktails.txt.recovered",
                                        "cocktails.txt.recovered.1", "ingredients.txt"}));
    EXPECT_TRUE(Load(dir.Path()).problems.empty());
}

// Killed while a temporary file was being written: it was never complete, so the next start removes
// it without a word, and both files are the old ones.
TEST(InterruptedSave, KillWhileWritingLeavesNothingToRecover) {
    const TemporaryFolder dir;
    WriteBook(dir.Path(), kOldBook);
    SaveSeams seams;
    seams.write = [](int fd, std::string_view bytes) {
        WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        ::raise(SIGKILL);
        return 0;
    };
    const ChildRun run = RunInChild(std::nullopt, 20, [&] { return LoadChangeSave(dir.Path(), seams); });
    ASSERT_EQ(run.signal, SIGKILL) << run.output;
    ASSERT_EQ(FolderEntries(dir.Path()).size(), 3u);

    const LoadedBook loaded = Load(dir.Path());
    EXPECT_TRUE(loaded.problems.empty()) << DescribeLoadProblems(loaded.problems);
    EXPECT_EQ(ReadBook(dir.Path()), kOldBook);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"cocktails.txt", "ingredients.txt"}));
}
