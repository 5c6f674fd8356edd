#pragma once
#include "SavedBook.h"
#include "book/DataFolder.h"
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <sys/types.h>

// What the fault tests share: a book that a save has new bytes for, and a look at folders.

// The bytes of both data files.
struct BookFiles {
    std::string ingredients;
    std::string cocktails;
};

// The saved state the tests start from: two ingredients and one cocktail, as the writer stores them.
// Inline, after the constants it copies, so that the tests' own constants may be built from it.
inline const BookFiles kOldBook = {kGimletIngredients, kGimletCocktails};

// What a load, one change and a save make of these files: the bytes the save writes (the change adds
// the ingredient "Rhum" and a cocktail of it).
BookFiles Changed(const BookFiles& old);
// Loads the folder, makes the same change and saves without a confirmation; returns the load message,
// then the save message, each on its line after "chargement : " and "sauvegarde : ", and "abandon" on a
// third line when the save wrote nothing.
std::string LoadChangeSave(const std::filesystem::path& folder, const SaveSeams& seams = {});

// Writes both data files of a folder.
void WriteBook(const std::filesystem::path& folder, const BookFiles& files);
// Reads both data files of a folder (through links).
BookFiles ReadBook(const std::filesystem::path& folder);
// The entries of a folder (links not followed): for each name, "-> <target>" for a link, "<dir>" for a
// folder, else the bytes, with the permission bits and owner.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);
// Gives a file or a link (not its target) to a user and group.
void GiveTo(const std::filesystem::path& path, uid_t uid, gid_t gid);

bool operator==(const BookFiles& a, const BookFiles& b);
std::ostream& operator<<(std::ostream& out, const BookFiles& files);
