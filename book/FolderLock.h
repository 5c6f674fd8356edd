#pragma once
#include "book/FileHandle.h"
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// The lock of a book folder: ".calvora.lock", which a program holds (open and flock-ed) while it may save
// the book, in the form the window's QLockFile writes (process id, program name, host name, one a
// line), so that the window and calvora-book see each other's. Nothing here ever reads an entry at that
// name without bound or waits on it: an entry that no lock of this program can be (a named pipe, a
// device, a link, a file larger than a lock) is stale.

// Name of the lock file in a book's folder.
inline constexpr const char* kBookLockFile = ".calvora.lock";
// The largest lock file that is read.
inline constexpr std::size_t kMaxLockFileBytes = 4096;

// What is at the lock's name, judged without opening it.
struct LockEntryCheck {
    // Something is there.
    bool present = false;
    // Why it cannot be a lock (in French, "c'est un tube nommé"...); empty when it can be.
    std::string odd;
};
// Looks at the lock's name (lstat only).
LockEntryCheck CheckLockEntry(const std::filesystem::path& lockPath);
// Removes an entry at the lock's name that cannot be a lock (never what a link leads to); returns 0 or
// the system's error number. Does nothing for an entry that can be a lock.
int ClearOddLockEntry(const std::filesystem::path& lockPath);

// Who holds a lock, as its file says.
struct LockHolder {
    long pid = 0;
    std::string program;
    std::string host;
};
// Reads a lock file that is a regular file of at most kMaxLockFileBytes (no link followed, no wait).
std::optional<LockHolder> ReadLockHolder(const std::filesystem::path& lockPath);

// A lock taken: removed and released when it ends.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&&) = default;
    FolderLock& operator=(FolderLock&&) = default;
    ~FolderLock();
    // Whether the lock is held.
    bool Held() const { return file_.IsOpen(); }

private:
    friend struct FolderLockTaker;
    FileHandle file_;
    std::filesystem::path path_;
};

// How taking a lock went.
enum class LockOutcome {
    Taken,      // held until the FolderLock ends
    Busy,       // another running program holds it (see holder)
    Unlockable, // the folder takes no lock file (not writable, absent): go on without one
    Refused,    // an odd entry is at the lock's name and cannot be removed (see reason)
};

// The result of TakeFolderLock.
struct LockAttempt {
    LockOutcome outcome = LockOutcome::Unlockable;
    // Who holds it, when Busy and its file could be read.
    std::optional<LockHolder> holder;
    // Why, in French, when Refused.
    std::string reason;
};

// Takes the lock of folder for the program named program, waiting at most wait for another holder to let
// it go. A lock whose holder ended (its file no longer locked) and odd entries are taken over.
LockAttempt TakeFolderLock(const std::filesystem::path& folder, const std::string& program,
                           std::chrono::milliseconds wait, FolderLock& lock);
