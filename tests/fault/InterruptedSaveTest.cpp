// Saves killed part-way (the process gets SIGKILL from a seam of the save), then the next start-up.
#include "TestFiles.h"
#include "tests/fault/ChildProcess.h"
#include "tests/fault/FaultBook.h"

#include "book/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

LoadedBook Load(const fs::path& folder) {
    DataFolder data(folder);
    return LoadBook(data);
}

} // namespace

// Killed between the renames: the catalogue is the new one, the book the old one. The journal the save
// wrote before its first rename lets the next start finish it, so that both files are the new ones, and
// say so; the start after that has nothing more to say. An earlier .recovered file stays as it is.
TEST(InterruptedSave, KillBetweenTheRenamesIsFinishedAtStartUp) {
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
    ASSERT_TRUE(fs::exists(dir.Path() / ".calvora.saving"));

    const LoadedBook loaded = Load(dir.Path());
    EXPECT_FALSE(AnyLost(loaded.problems));
    EXPECT_EQ(
        DescribeLoadProblems(loaded.problems),
        "Les fichiers de données ont été lus entièrement, mais :\n"
        "- ingredients.txt : un enregistrement interrompu a été terminé au démarrage : c'est la version "
        "enregistrée qui a été chargée\n"
        "- cocktails.txt : un enregistrement interrompu a été terminé au démarrage : c'est la version "
        "enregistrée qui a été chargée\n");
    EXPECT_EQ(ReadBook(dir.Path()), expected);
    EXPECT_EQ(ReadBytes(dir.Path() / "cocktails.txt.recovered"), "an earlier one");
    EXPECT_EQ(loaded.catalogue.Count(), 3u);
    EXPECT_EQ(loaded.book.Count(), 2u);
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"cocktails.txt", "cocktails.txt.recovered", "ingredients.txt"}));
    EXPECT_TRUE(Load(dir.Path()).problems.empty());
}

// Killed once the new catalogue was complete but before the book's was and before any file changed:
// no journal, both files are the old ones, and the complete new catalogue is kept beside them under the
// next free .recovered name, which the next start tells.
TEST(InterruptedSave, KillBeforeAnyChangeKeepsTheCompleteFileAside) {
    const TemporaryFolder dir;
    WriteBook(dir.Path(), kOldBook);
    WriteBytes(dir.Path() / "ingredients.txt.recovered", "an earlier one");
    SaveSeams seams;
    int drawn = 0;
    seams.suffix = [&drawn] {
        if (++drawn == 2) {
            ::raise(SIGKILL);
        }
        return RandomSuffix();
    };
    const ChildRun run = RunInChild(std::nullopt, 20, [&] { return LoadChangeSave(dir.Path(), seams); });
    ASSERT_EQ(run.signal, SIGKILL) << run.output;
    ASSERT_EQ(ReadBook(dir.Path()), kOldBook);

    const LoadedBook loaded = Load(dir.Path());
    EXPECT_EQ(
        DescribeLoadProblems(loaded.problems),
        "Les fichiers de données ont été lus entièrement, mais :\n- ingredients.txt : un enregistrement "
        "interrompu avait laissé une version plus récente et complète de ce fichier : elle est gardée dans "
        "ingredients.txt.recovered.1 (c'est la version précédente qui a été chargée)\n");
    EXPECT_EQ(ReadBytes(dir.Path() / "ingredients.txt.recovered.1"), Changed(kOldBook).ingredients);
    EXPECT_EQ(ReadBytes(dir.Path() / "ingredients.txt.recovered"), "an earlier one");
    EXPECT_EQ(ReadBook(dir.Path()), kOldBook);
    EXPECT_TRUE(Load(dir.Path()).problems.empty());
}

// A file with a second hard link is rewritten in place. Killed before that rewrite, in the middle of it
// (a torn file: new head, old tail), or after it and before the other file's rename: the next start
// writes the new bytes again under both names, keeps the old ones in ingredients.txt.bak and says so.
TEST(InterruptedSave, KillDuringARewriteInPlaceIsFinishedAtStartUp) {
    enum class Point { BeforeRewrite, MidRewrite, AfterRewrite };
    for (const Point point : {Point::BeforeRewrite, Point::MidRewrite, Point::AfterRewrite}) {
        SCOPED_TRACE(static_cast<int>(point));
        const TemporaryFolder dir;
        const TemporaryFolder other;
        WriteBook(dir.Path(), kOldBook);
        fs::create_hard_link(dir.Path() / kIngredientsFile, other.Path() / "copie.txt");
        const std::string target = (dir.Path() / kIngredientsFile).string();
        SaveSeams seams;
        seams.beforeCommit = [point](const std::string& name) {
            if ((point == Point::BeforeRewrite && name == kIngredientsFile) ||
                (point == Point::AfterRewrite && name == kCocktailsFile)) {
                ::raise(SIGKILL);
            }
        };
        seams.write = [point, &target](int fd, std::string_view bytes) {
            char path[4096];
            const ssize_t length =
                ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
            if (point != Point::MidRewrite || length < 0 ||
                std::string(path, static_cast<std::size_t>(length)) != target) {
                return WriteAll(fd, bytes);
            }
            // All but the last bytes: a new head on what is left of the old file.
            WriteAll(fd, bytes.substr(0, bytes.size() - 3));
            ::fsync(fd);
            ::raise(SIGKILL);
            return 0;
        };
        const ChildRun run = RunInChild(std::nullopt, 20, [&] { return LoadChangeSave(dir.Path(), seams); });
        ASSERT_EQ(run.signal, SIGKILL) << run.output;
        const BookFiles expected = Changed(kOldBook);
        if (point == Point::MidRewrite) {
            ASSERT_NE(ReadBytes(dir.Path() / kIngredientsFile), kOldBook.ingredients);
            ASSERT_NE(ReadBytes(dir.Path() / kIngredientsFile), expected.ingredients);
        }

        const LoadedBook loaded = Load(dir.Path());
        EXPECT_FALSE(AnyLost(loaded.problems)) << DescribeLoadProblems(loaded.problems);
        const std::string message = DescribeLoadProblems(loaded.problems);
        EXPECT_NE(message.find("- ingredients.txt : un enregistrement interrompu pendant la réécriture de ce "
                               "fichier a été terminé au démarrage : c'est la version enregistrée qui a été "
                               "chargée ; l'ancien contenu est gardé dans ingredients.txt.bak\n"),
                  std::string::npos)
            << message;
        EXPECT_EQ(ReadBook(dir.Path()), expected);
        EXPECT_EQ(ReadBytes(other.Path() / "copie.txt"), expected.ingredients);
        EXPECT_EQ(ReadBytes(dir.Path() / "ingredients.txt.bak"), kOldBook.ingredients);
        EXPECT_EQ(loaded.book.Count(), 2u);
        EXPECT_EQ(FolderEntries(dir.Path()),
                  (std::vector<std::string>{"cocktails.txt", "ingredients.txt", "ingredients.txt.bak"}));
        EXPECT_TRUE(Load(dir.Path()).problems.empty());
    }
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
