#pragma once
#include "book/FileHandle.h"
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The temporary files of a save. Each is created beside the file it will replace under a name of its
// own, ".<file name>.<six letters or digits>", exclusively (never through a name that exists, link or
// not), and locked (flock) while the save runs. Once its bytes are written and synced it is renamed
// ".<file name>.<six letters or digits>.ready": that name tells a later start-up that the file was
// complete when the save stopped.

// The random part of a temporary file's name (tests give their own to aim at a name they planted).
using NameSuffix = std::function<std::string()>;
// Six random letters or digits.
std::string RandomSuffix();

// A temporary file being written for a save.
struct TemporaryFile {
    FileHandle file;
    std::filesystem::path path;
};

// Creates, opens for writing and locks a new temporary file for the file named base in folder, with
// these permission bits (less the umask); suffixes already taken are skipped. Returns 0 or the
// system's error number.
int CreateTemporary(const std::filesystem::path& folder, const std::string& base, mode_t mode,
                    const NameSuffix& suffix, TemporaryFile& created);
// Renames a written and synced temporary file to its ".ready" name. Returns 0 or the error number.
int MarkComplete(TemporaryFile& temporary);
// Removes a temporary file that is not to be used.
void Discard(TemporaryFile& temporary);

// Renames from to to unless to names something already (a link included). Returns 0 or the error
// number (EEXIST when to was taken).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames from to the first free one of <folder>/<base><extension>, <base><extension>.1... (from the
// given number on): a name that is taken, a link included, is skipped, and nothing is ever written
// through an existing entry. taken is set to the name given. Returns 0 or the error number (EEXIST when
// none of the first 10,000 is free).
int RenameToFreeName(const std::filesystem::path& from, const std::filesystem::path& folder,
                     const std::string& base, const std::string& extension, std::filesystem::path& taken);
// The name RenameToFreeName would give now; empty when none is free.
std::filesystem::path NextFreeName(const std::filesystem::path& folder, const std::string& base,
                                   const std::string& extension);

// What start-up found of the saves that an earlier run left unfinished for one file.
struct Leftovers {
    // Complete temporary files newer than the file and holding other bytes, now kept under
    // <file>.recovered (or .recovered.1...), in the order found.
    std::vector<std::filesystem::path> recovered;
    // Leftovers that this user does not own or that are no regular files: left as they are.
    std::vector<std::filesystem::path> foreign;
};

// Clears what interrupted saves left for the file whose links lead to target, named name in folder:
// temporary files of it and of its backups, in folder and in target's folder. A temporary file still
// locked belongs to a save running in another program and is left alone, and so is one that is not a
// regular file of this user (another user's); a complete one that is not older than target and holds
// other bytes is kept as <name>.recovered (the first free one, beside it); every other one is removed.
Leftovers ClearLeftovers(const std::filesystem::path& folder, const std::string& name,
                         const std::filesystem::path& target);
