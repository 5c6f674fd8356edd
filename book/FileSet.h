#pragma once
#include "book/FileAccess.h"
#include "book/TemporaryFiles.h"
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Saving a set of files of one folder as one unit, whatever their format: all of them change, or none.
//
// Each name is followed through its symbolic links (never another user's link in a folder that others
// may write), and the file at their end is the one written (the links stay). A file that is
// write-protected for this user, that is no regular file, or that is larger than the loader reads, is
// left as it is and reported, and then no file of the set is written. An existing file is replaced by a
// temporary file that keeps its owner, group, permission bits and extended attributes; when that cannot
// be (another owner, more than one hard link, an attribute that cannot be set, a folder where no file
// can be created) the file is rewritten in place instead, its old and new bytes first kept in synced
// copies. Every temporary file and copy is written and synced, then a journal (see SaveJournal.h), before
// the first file changes; the next start finishes a save that a crash stopped. The folders are synced
// once at the end, and the journal removed.

// One file of the set.
struct PendingFile {
    // Its name in the folder.
    std::string name;
    // Its new bytes.
    std::string bytes;
    // Whether the file being replaced is first copied to the first free name of <name>.bak,
    // <name>.bak.1, <name>.bak.2... in the book's folder (a name that is taken, a link included, is
    // skipped, never written through), with the file's permission bits. No copy is made of another
    // user's file.
    bool keepBackup = false;
    // The file as it was read or last written: a file that is no longer that one (another program
    // wrote it) is replaced only when the confirmation says so. None: no check.
    std::optional<FileIdentity> expected;
};

// What became of one file of the set.
struct SavedFile {
    // Why it was not written, in French; none when it was.
    std::optional<std::string> fault;
    // False when even its old bytes could not be put back after a failed rewrite in place.
    bool intact = true;
    // The file as this save left it, when the save changed it: written, or its old bytes put back.
    std::optional<FileIdentity> identity;
    // The name of the backup made (as seen in the folder), when one was.
    std::string backup;
};

// What a save of a set did.
struct FileSetResult {
    // The save stopped before writing anything because a changed file was not to be replaced.
    bool abandoned = false;
    // One entry per pending file, in the same order.
    std::vector<SavedFile> files;
};

// Asks whether to replace a file (by its name) that another program changed since it was read or last
// written: true replaces it, false abandons the whole save.
using ConfirmOverwrite = std::function<bool(const std::string& name)>;

// What tests replace in a save.
struct SaveSeams {
    // Writes a file's new bytes (a full disk, an input-output error).
    WriteCall write = WriteAll;
    // The random part of temporary names.
    NameSuffix suffix;
    // Called with a file's name just before it is renamed into place or rewritten (a crash there).
    std::function<void(const std::string& name)> beforeCommit;
};

// Saves the files of folder as one unit. Without a confirmation, a changed file abandons the save and is
// reported as its fault.
FileSetResult SaveFileSet(const std::filesystem::path& folder, const std::vector<PendingFile>& files,
                          const ConfirmOverwrite& confirm, const SaveSeams& seams = {});

// Writes one file with the same protections, as a set of one with no check for another program's
// changes; returns the French reason when it could not be written.
std::optional<std::string> WriteSingleFile(const std::filesystem::path& path, const std::string& bytes);

// A path as the user knows it from the folder: its name when it lies there, else the whole path.
std::string ShownInFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// The name, as seen in folder, that the next backup of the file name would take: the first of
// <name>.bak, <name>.bak.1... free now. Empty when none is, or when no backup of it would be made
// (another user's file, a refused link).
std::string NextBackupName(const std::filesystem::path& folder, const std::string& name);
