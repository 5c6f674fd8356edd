#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFormat.h"
#include "book/FileAccess.h"
#include "book/FileSet.h"
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Name of the catalogue's data file.
inline constexpr const char* kIngredientsFile = "ingredients.txt";
// Name of the book's data file.
inline constexpr const char* kCocktailsFile = "cocktails.txt";

// Something wrong in a data file that was read: which file, which line (1-based, 0 for the whole
// file), and what, in French.
struct LoadProblem {
    std::string file;
    int line = 0;
    std::string what;
    // Whether something of the file was left out of the catalogue or the book (see ParseProblem).
    bool lost = true;
    // The name under which the next save keeps the file as it was found; empty when it keeps none.
    std::string backup;
};

// Whether any of the problems left something of the files out.
bool AnyLost(const std::vector<LoadProblem>& problems);

// A data file that could not be written: which file, and the reason, in French.
struct SaveProblem {
    std::string file;
    std::string reason;
    // False when the file could not even be put back as it was (it may be damaged).
    bool intact = true;
};

// What a save did.
struct SaveResult {
    // The files that could not be written (the others were).
    std::vector<SaveProblem> problems;
    // Nothing was written: a file changed by another program was not to be replaced.
    bool abandoned = false;

    // Whether every file was written.
    bool Saved() const { return problems.empty() && !abandoned; }
};

// The data files of one folder. Loading keeps every complete record and reports the rest; a file that
// did not load cleanly is kept under its next free backup name (<name>.bak, <name>.bak.1...) before
// the first save replaces it. Saving writes the files as one set (see SaveFileSet), and first asks
// before replacing a file that another program changed since it was loaded or last saved.
class DataFolder {
public:
    // The folder holding ingredients.txt and cocktails.txt.
    explicit DataFolder(std::filesystem::path folder);
    // The same, with the call that writes each file's bytes (tests simulate a full disk with it).
    DataFolder(std::filesystem::path folder, WriteCall write);
    // The same, with every seam of a save.
    DataFolder(std::filesystem::path folder, SaveSeams seams);

    // Fills an empty catalogue (and its MaxIdIngredient) and an empty book, after finishing a save that
    // its journal tells was interrupted; returns the problems found, what interrupted saves left behind
    // included.
    std::vector<LoadProblem> Load(IngredientCatalogue& catalogue, CocktailBook& book);
    // Writes both files. A file that another program changed is replaced only when confirm says so;
    // without confirm it is not, and the save reports it. Nothing is written when it is not replaced.
    SaveResult Save(const IngredientCatalogue& catalogue, const CocktailBook& book,
                    const ConfirmOverwrite& confirm = {});
    // The same, with other files of the folder (name and bytes) saved in the same set after both.
    SaveResult Save(const IngredientCatalogue& catalogue, const CocktailBook& book,
                    const std::vector<std::pair<std::string, std::string>>& others,
                    const ConfirmOverwrite& confirm = {});

    // Reads one file of the folder for a load: clears what interrupted saves left of it, and reads it
    // when it is a regular file of at most kMaxDataFileBytes, remembering what it was. Problems go to
    // problems. None when the file is absent or was not read.
    std::optional<std::string> ReadFile(const std::string& name, std::vector<LoadProblem>& problems);
    // Adds the problems that reading the bytes of a file given by ReadFile found, under its name; a file
    // with any did not load cleanly, and the next save keeps it as a backup, whose name they carry.
    void AddParseProblems(const std::string& name, const std::vector<ParseProblem>& found,
                          std::vector<LoadProblem>& problems);

    // The folder.
    const std::filesystem::path& Folder() const { return folder_; }

private:
    // What the folder knows of one of its files.
    struct TrackedFile {
        // The file as read or last saved; none when unknown (no check before replacing it).
        std::optional<FileIdentity> identity;
        bool keepBackup = false;
    };

    // Marks a file read by ReadFile as not loaded cleanly: the next save keeps it as a backup, whose name
    // the problems from index first on then carry.
    void KeepBackupOf(const std::string& name, std::vector<LoadProblem>& problems, std::size_t first);
    // Saves files of the folder (name and bytes) as one set, each checked against what was read or last
    // saved under its name.
    SaveResult SaveFiles(const std::vector<std::pair<std::string, std::string>>& files,
                         const ConfirmOverwrite& confirm);

    std::filesystem::path folder_;
    SaveSeams seams_;
    std::map<std::string, TrackedFile> files_;
};

// One French message (UTF-8) listing load problems, for the window to show after start-up.
std::string DescribeLoadProblems(const std::vector<LoadProblem>& problems);
// One French message (UTF-8) listing the files that could not be saved.
std::string DescribeSaveProblems(const std::vector<SaveProblem>& problems);
