#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFolder.h"
#include "book/FolderLock.h"
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

// A book folder as a command reads it: the catalogue and the book, and the folder to save them to.
struct BookFolder {
    std::filesystem::path folder;
    std::unique_ptr<DataFolder> data;
    IngredientCatalogue catalogue;
    CocktailBook book;
};

// Ends the command (CommandFailed, exit code 1) with a French sentence on err when folder is not a
// folder: a mistyped folder would otherwise read as an empty book.
void RequireBookFolder(const std::filesystem::path& folder, std::ostream& err);

// Loads the data files of a folder. Load problems are listed on err in French; when one of them left
// records out, the command cannot work on the book: a French sentence says so and CommandFailed (exit
// code 1) is thrown. Problems that lost nothing are listed and loading goes on.
std::unique_ptr<BookFolder> LoadBookFolder(const std::filesystem::path& folder, std::ostream& err);

// How long a command that saves waits for another program to let the folder's lock go.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// Takes the lock of a book folder before a command that saves loads it, so that its load, its last look
// for changes on disk and its renames all happen while no other program saves there (a window holds the
// lock as long as it has the book open). Waits kLockWait for another holder, then ends the command
// (CommandFailed, exit code 1) with a French sentence naming it; a folder that takes no lock file (not
// writable, not there yet) goes on without one.
FolderLock LockBookFolderForSaving(const std::filesystem::path& folder, std::ostream& err);

// A Windows-1252 name of the data files as UTF-8, for printing and for JSON.
std::string NameUtf8(const std::string& windows1252);
