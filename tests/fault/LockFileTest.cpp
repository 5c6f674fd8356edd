// The lock of a book folder (.calvora.lock): whatever is at its name, taking it never waits on it nor
// reads it without bound; a running holder keeps it, a holder that ended loses it.
#include "TestFiles.h"
#include "tests/fault/ChildProcess.h"

#include "book/FolderLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A lock file's text as a program of this host writes it.
std::string LockText(long pid, const std::string& program) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::to_string(pid) + "\n" + program + "\n" + host + "\n";
}

} // namespace

// A named pipe, a device behind a link, a dangling link, a link to a huge file and a file larger than a
// lock are taken for stale: replaced by this program's lock at once (the child would be stopped after
// 10 seconds), what links lead to left as it is.
TEST(LockFile, EntriesThatNoLockCanBeAreTakenOverWithoutReadingThem) {
    const TemporaryFolder elsewhere;
    fs::resize_file((WriteBytes(elsewhere.Path() / "huge", ""), elsewhere.Path() / "huge"),
                    std::uintmax_t{1} << 32);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(elsewhere.Path() / "absent", p); }},
        {"link to a huge file", [&](const fs::path& p) { fs::create_symlink(elsewhere.Path() / "huge", p); }},
        {"oversized file", [](const fs::path& p) { WriteBytes(p, std::string(kMaxLockFileBytes + 1, '1')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder dir;
        const fs::path lock = dir.Path() / kBookLockFile;
        c.make(lock);
        EXPECT_FALSE(CheckLockEntry(lock).odd.empty());
        const ChildRun run = RunInChild(std::nullopt, 10, [&] {
            FolderLock held;
            const LockAttempt attempt = TakeFolderLock(dir.Path(), "calvora-book", 0ms, held);
            return std::to_string(static_cast<int>(attempt.outcome)) + " " + ReadBytes(lock);
        });
        ASSERT_TRUE(run.exited) << (run.signal == SIGALRM ? "taking the lock waited" : run.output);
        EXPECT_EQ(run.output.substr(0, 2), "0 ") << run.output;
        EXPECT_NE(run.output.find("\ncalvora-book\n"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << "the lock goes with its holder";
        EXPECT_EQ(fs::file_size(elsewhere.Path() / "huge"), std::uintmax_t{1} << 32);
        EXPECT_FALSE(fs::exists(elsewhere.Path() / "absent"));
    }
}

// A lock held by a running program is waited for, then reported busy with its holder; once that program
// ends (killed, its file left behind), the lock is taken over; a lock file naming a process that ended
// is stale too.
TEST(LockFile, ARunningHolderKeepsItAndOneThatEndedLosesIt) {
    const TemporaryFolder dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        FolderLock held;
        const LockAttempt taken = TakeFolderLock(dir.Path(), "calvora", 0ms, held);
        const char byte = taken.outcome == LockOutcome::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    FolderLock mine;
    const auto start = std::chrono::steady_clock::now();
    const LockAttempt busy = TakeFolderLock(dir.Path(), "calvora-book", 300ms, mine);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(busy.outcome, LockOutcome::Busy);
    ASSERT_TRUE(busy.holder.has_value());
    EXPECT_EQ(busy.holder->pid, holder);
    EXPECT_FALSE(mine.Held());

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(fs::exists(dir.Path() / kBookLockFile));
    EXPECT_EQ(TakeFolderLock(dir.Path(), "calvora-book", 0ms, mine).outcome, LockOutcome::Taken);
    EXPECT_TRUE(mine.Held());
    EXPECT_EQ(ReadBytes(dir.Path() / kBookLockFile), LockText(::getpid(), "calvora-book"));

    const TemporaryFolder other;
    WriteBytes(other.Path() / kBookLockFile, LockText(holder, "calvora"));
    FolderLock again;
    EXPECT_EQ(TakeFolderLock(other.Path(), "calvora-book", 0ms, again).outcome, LockOutcome::Taken);
}
