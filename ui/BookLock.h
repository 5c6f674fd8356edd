#pragma once
#include "book/FolderLock.h"
#include <QLockFile>
#include <QString>
#include <filesystem>
#include <memory>

// The question asked when the book of a folder is already open in another window (French).
QString BookAlreadyOpenQuestion(const std::filesystem::path& folder);

// What start-up makes of a folder's lock: the lock, when this window took it, and whether to open the
// book at all.
struct BookLock {
    std::unique_ptr<QLockFile> file;
    bool open = true;
};

// Takes the lock of a folder's book for as long as the result lives. A lock left by a program that no
// longer runs is taken over without a word. When a running window holds it (in this program or
// another), asks whether to open the book anyway: open = false when the user declines. A folder where
// no lock can be made (not writable) is opened without one. An entry at the lock's name that no lock can
// be (a named pipe, a device, a link, a file larger than a lock) is removed as stale before the lock
// file is read; one that cannot be removed is named in a message, and the book opened without a lock.
BookLock LockBookFolder(const std::filesystem::path& folder);
