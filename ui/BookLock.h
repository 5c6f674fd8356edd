#pragma once
#include "book/FolderLock.h"
#include <QString>
#include <filesystem>
#include <memory>

// The question asked when the book of a folder is already open in another window (French).
QString BookAlreadyOpenQuestion(const std::filesystem::path& folder);

// What start-up makes of a folder's lock: the lock, when this window took it, and whether to open the
// book at all.
struct BookLock {
    std::unique_ptr<FolderLock> file;
    bool open = true;
};

// Takes the lock of a folder's book for as long as the result lives (see TakeFolderLock). A lock left by a
// program that no longer runs, or an entry at its name that no lock can be (a named pipe, a device, a
// link, a file larger than a lock), is taken over without a word. When a running window holds it (in
// this program or another), asks whether to open the book anyway: open = false when the user declines;
// calvora-book's lock is waited for a few seconds first. A folder where no lock can be made (not
// writable) is opened without one; so is one whose odd entry cannot be removed, after a message.
BookLock LockBookFolder(const std::filesystem::path& folder);
