#include "book/FolderLock.h"

#include "book/FileAccess.h"
#include "book/SystemError.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A lock file whose holder has not locked it yet is this young at most.
constexpr int kFreshLockSeconds = 2;

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

// Whether the process that wrote a lock still runs: its id is in use by a program of the name it gave
// (an id given to another program since does not count).
bool HolderRuns(const LockHolder& holder) {
    if (holder.pid <= 0 || (::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno != EPERM)) {
        return false;
    }
    char target[4096];
    const std::string exe = "/proc/" + std::to_string(holder.pid) + "/exe";
    const ssize_t length = ::readlink(exe.c_str(), target, sizeof target - 1);
    if (length <= 0 || holder.program.empty()) {
        return true;
    }
    std::string name(target, static_cast<std::size_t>(length));
    if (name.ends_with(" (deleted)")) {
        name.resize(name.size() - 10);
    }
    return fs::path(name).filename().string() == holder.program;
}

} // namespace

struct FolderLockTaker {
    static void Give(FolderLock& lock, FileHandle file, fs::path path) {
        lock.file_ = std::move(file);
        lock.path_ = std::move(path);
    }
};

FolderLock::~FolderLock() {
    if (file_.IsOpen()) {
        ::unlink(path_.c_str());
    }
}

LockEntryCheck CheckLockEntry(const fs::path& lockPath) {
    LockEntryCheck check;
    struct stat status {};
    if (::lstat(lockPath.c_str(), &status) != 0) {
        check.present = errno != ENOENT;
        return check;
    }
    check.present = true;
    if (!S_ISREG(status.st_mode)) {
        check.odd = "c'est " + KindOfFile(status.st_mode);
    } else if (static_cast<std::uint64_t>(status.st_size) > kMaxLockFileBytes) {
        check.odd = "il fait " + std::to_string(status.st_size) + " octets, plus qu'un verrou";
    }
    return check;
}

int ClearOddLockEntry(const fs::path& lockPath) {
    if (CheckLockEntry(lockPath).odd.empty()) {
        return 0;
    }
    // unlink removes the entry itself: a link, never what it leads to.
    return ::unlink(lockPath.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::optional<LockHolder> ReadLockHolder(const fs::path& lockPath) {
    FileHandle file(::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > kMaxLockFileBytes) {
        return std::nullopt;
    }
    std::string bytes;
    if (ReadAll(file.Get(), bytes, kMaxLockFileBytes) != 0) {
        return std::nullopt;
    }
    LockHolder holder;
    std::size_t start = 0;
    std::string lines[3];
    for (std::string& line : lines) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        line = bytes.substr(start, end - start);
        start = end + 1;
    }
    try {
        holder.pid = std::stol(lines[0]);
    } catch (...) {
        return std::nullopt;
    }
    holder.program = lines[1];
    holder.host = lines[2];
    return holder;
}

LockAttempt TakeFolderLock(const fs::path& folder, const std::string& program, std::chrono::milliseconds wait,
                           FolderLock& lock) {
    const fs::path path = folder / kBookLockFile;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    LockAttempt attempt;
    while (true) {
        const LockEntryCheck check = CheckLockEntry(path);
        if (!check.odd.empty()) {
            if (const int error = ClearOddLockEntry(path); error != 0) {
                attempt.outcome = LockOutcome::Refused;
                attempt.reason = "le verrou " + path.string() + " n'en est pas un (" + check.odd +
                                 ") et ne peut pas être enlevé : " + FrenchSystemError(error);
                return attempt;
            }
            continue;
        }
        FileHandle created(
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
        if (created.IsOpen()) {
            const std::string contents =
                std::to_string(::getpid()) + "\n" + program + "\n" + HostName() + "\n";
            // Another taker may be looking at this new file (flock-ed for an instant to tell whether it is
            // stale): wait for it, since a file this young is never taken for stale.
            int locked = -1;
            while ((locked = ::flock(created.Get(), LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (locked != 0 || WriteAll(created.Get(), contents) != 0) {
                ::unlink(path.c_str());
                attempt.outcome = LockOutcome::Unlockable;
                return attempt;
            }
            FolderLockTaker::Give(lock, std::move(created), path);
            attempt.outcome = LockOutcome::Taken;
            return attempt;
        }
        if (errno != EEXIST) {
            attempt.outcome = LockOutcome::Unlockable;
            return attempt;
        }
        // Someone's lock: stale when nobody holds it locked and its holder ended (or it is not new).
        FileHandle existing(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (existing.IsOpen() && ::flock(existing.Get(), LOCK_EX | LOCK_NB) == 0) {
            struct stat opened {};
            struct stat named {};
            const std::optional<LockHolder> holder = ReadLockHolder(path);
            const bool fresh = ::fstat(existing.Get(), &opened) == 0 &&
                               std::time(nullptr) - opened.st_mtim.tv_sec < kFreshLockSeconds;
            // A lock whose holder is known and runs is never stale (a window may not have locked its file
            // yet); an unreadable one is, once it is not new.
            const bool stale = holder ? holder->host == HostName() && !HolderRuns(*holder) : !fresh;
            // The file opened may have been removed (and its inode number given to a new lock) since: only
            // a file still named is compared with the name.
            if (stale && opened.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
                named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
                // Only a holder of the file's lock removes it: no other taker can have replaced it since.
                ::unlink(path.c_str());
                continue;
            }
        }
        existing.Close();
        if (std::chrono::steady_clock::now() >= deadline) {
            attempt.outcome = LockOutcome::Busy;
            attempt.holder = ReadLockHolder(path);
            return attempt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
