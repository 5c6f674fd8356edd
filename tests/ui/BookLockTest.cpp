// The lock of a folder's book: a second window on the same folder asks before opening it, and a lock
// left by a program that ended is taken over.
#include "ui/BookLock.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include <QLockFile>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class BookLockTest : public WindowTest {
protected:
    std::filesystem::path LockPath() const { return folder.Path() / kBookLockFile; }
    // The process the lock file names, or 0 when it names none.
    qint64 LockHolder() const {
        qint64 holder = 0;
        QString host, application;
        if (!QLockFile(QString::fromStdString(LockPath().string())).getLockInfo(&holder, &host, &application))
            return 0;
        return holder;
    }
};

TEST_F(BookLockTest, ASecondWindowOnTheSameBookAsksAndLeavesItOrOpensItAnyway) {
    folder.Write("ingredients.txt", "Gin\t1\tCitron\tdeux\t");
    Open();
    ASSERT_TRUE(window->Opened());
    ASSERT_TRUE(std::filesystem::exists(LockPath()));
    messages.Clear();

    // Leaving it: nothing is read.
    messages.answers = {0};
    TFrmMain declined(folder.Path());
    EXPECT_FALSE(declined.Opened());
    EXPECT_EQ(messages.questions, (std::vector<QString>{BookAlreadyOpenQuestion(folder.Path())}));
    EXPECT_NE(messages.questions[0].indexOf(QString::fromStdString(folder.Path().string())), -1);
    EXPECT_EQ(declined.Catalogue().Count(), 0u);
    EXPECT_TRUE(declined.LoadProblems().empty());

    // Opening it anyway.
    messages.answers = {1};
    TFrmMain anyway(folder.Path());
    EXPECT_TRUE(anyway.Opened());
    EXPECT_EQ(anyway.Catalogue().Count(), 1u);
    EXPECT_EQ(messages.questions.size(), 2u);

    // The first window gone, its lock goes with it.
    window.reset();
    EXPECT_FALSE(std::filesystem::exists(LockPath()));
    TFrmMain alone(folder.Path());
    EXPECT_TRUE(alone.Opened());
    EXPECT_EQ(messages.questions.size(), 2u);
    EXPECT_TRUE(messages.information.empty());
}

TEST_F(BookLockTest, ALockLeftByAProgramThatEndedIsTakenOverWithoutAWord) {
    // A lock file as this program writes it, naming a process that has ended.
    const QString scratch = QString::fromStdString((folder.Path() / "scratch.lock").string());
    std::string contents;
    {
        QLockFile model(scratch);
        ASSERT_TRUE(model.tryLock(0));
        contents = folder.Read("scratch.lock");
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    ASSERT_EQ(contents.rfind(std::to_string(getpid()) + "\n", 0), 0u) << contents;
    folder.Write(kBookLockFile, std::to_string(child) + contents.substr(contents.find('\n')));

    Open();
    EXPECT_TRUE(window->Opened());
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_EQ(LockHolder(), getpid());
}

// What no lock of this program can be at the lock's name (a dangling link, a named pipe, a link to a
// device or to a huge file, a file larger than a lock) is stale: the window opens without asking, without
// waiting on the pipe nor reading the device, and holds a lock of its own; where links lead is untouched.
TEST_F(BookLockTest, AnEntryThatNoLockCanBeIsTakenOverWithoutReadingIt) {
    const TemporaryFolder elsewhere;
    WriteBytes(elsewhere.Path() / "huge", "");
    std::filesystem::resize_file(elsewhere.Path() / "huge", std::uintmax_t{1} << 32);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"dangling link", [&] { std::filesystem::create_symlink(elsewhere.Path() / "absent", LockPath()); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(LockPath().c_str(), 0644), 0); }},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", LockPath()); }},
        {"link to a huge file",
         [&] { std::filesystem::create_symlink(elsewhere.Path() / "huge", LockPath()); }},
        {"oversized file", [&] { folder.Write(kBookLockFile, std::string(kMaxLockFileBytes + 1, '1')); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        window.reset();
        messages.Clear();
        make();
        Open();
        EXPECT_TRUE(window->Opened());
        EXPECT_TRUE(messages.questions.empty());
        EXPECT_TRUE(messages.information.empty());
        const std::filesystem::file_status status = std::filesystem::symlink_status(LockPath());
        EXPECT_TRUE(std::filesystem::is_regular_file(status));
        EXPECT_EQ(LockHolder(), getpid());
        EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "absent"));
        EXPECT_EQ(std::filesystem::file_size(elsewhere.Path() / "huge"), std::uintmax_t{1} << 32);
    }
}

// calvora-book holds the lock only for the instant of an import: a window that starts meanwhile waits
// for it, then opens the book without asking.
TEST_F(BookLockTest, AWindowWaitsForAnImportToEndInsteadOfAsking) {
    auto import = std::make_unique<FolderLock>();
    ASSERT_EQ(TakeFolderLock(folder.Path(), "calvora-book", std::chrono::milliseconds(0), *import).outcome,
              LockOutcome::Taken);
    std::thread ends([&import] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        import.reset();
    });
    Open();
    ends.join();
    EXPECT_TRUE(window->Opened());
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_EQ(LockHolder(), getpid());
}

} // namespace
