// calvora-book import and merge take the book folder's lock: they wait for another program that holds it,
// and refuse, naming that program, when it is not let go in time; nothing is written then.
#include "CliRunner.h"
#include "TestFiles.h"

#include "book/FolderLock.h"
#include "cli/BookFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kImport = "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\n"
                            "Essai,Gin,1,100,0.5,0.5,0.5,0.5,0.5,0.5\n";

} // namespace

TEST(ImportLock, WaitsForTheHolderThenRefusesNamingIt) {
    const TemporaryFolder dir;
    const fs::path book = dir.Path() / "livre";
    fs::create_directory(book);
    WriteBytes(book / "ingredients.txt", "Gin\t1\t");
    WriteBytes(book / "cocktails.txt", "");
    WriteBytes(dir.Path() / "essai.csv", kImport);

    // A window holds the lock and lets it go after a moment: the import waits, then saves.
    auto held = std::make_unique<FolderLock>();
    ASSERT_EQ(TakeFolderLock(book, "calvora", 0ms, *held).outcome, LockOutcome::Taken);
    std::thread release([&held] {
        std::this_thread::sleep_for(300ms);
        held.reset();
    });
    const CliRun waited = RunCli({"import", (dir.Path() / "essai.csv").string(), book.string()});
    release.join();
    EXPECT_EQ(waited.code, 0) << waited.err;
    EXPECT_NE(ReadBytes(book / "cocktails.txt").find("Essai\t"), std::string::npos);
    EXPECT_FALSE(fs::exists(book / kBookLockFile));

    // Held for longer than the import waits: refused, the holder named, nothing written.
    WriteBytes(dir.Path() / "autre.csv", "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,"
                                         "longueur\nAutre,Gin,1,100,0.5,0.5,0.5,0.5,0.5,0.5\n");
    FolderLock window;
    ASSERT_EQ(TakeFolderLock(book, "calvora", 0ms, window).outcome, LockOutcome::Taken);
    const std::string before = ReadBytes(book / "cocktails.txt");
    const auto start = std::chrono::steady_clock::now();
    const CliRun refused = RunCli({"import", (dir.Path() / "autre.csv").string(), book.string()});
    EXPECT_GE(std::chrono::steady_clock::now() - start, kLockWait);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "calvora-book : le livre de " + book.string() +
                               " est utilisé par un autre programme (calvora, processus " +
                               std::to_string(::getpid()) +
                               ") depuis plus de 5 secondes ; rien n'a été enregistré : réessayez quand il "
                               "aura fini ou sera fermé.\n");
    EXPECT_EQ(ReadBytes(book / "cocktails.txt"), before);
}

TEST(MergeLock, RefusesWhileAnotherProgramHoldsTheFolder) {
    const TemporaryFolder dir;
    WriteBytes(dir.Path() / "ingredients.txt", "Gin\t1\tLondon Gin\t2\t");
    WriteBytes(dir.Path() / "cocktails.txt", "");
    FolderLock window;
    ASSERT_EQ(TakeFolderLock(dir.Path(), "calvora", 0ms, window).outcome, LockOutcome::Taken);
    const CliRun refused = RunCli({"merge", dir.Path().string(), "--into", "1", "2"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("est utilisé par un autre programme (calvora, processus " +
                               std::to_string(::getpid()) + ") depuis plus de 5 secondes"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadBytes(dir.Path() / "ingredients.txt"), "Gin\t1\tLondon Gin\t2\t");
}
