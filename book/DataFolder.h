#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/FileAccess.h"
#include <filesystem>
#include <string>
#include <vector>

// Name of the catalogue's data file.
inline constexpr const char* kIngredientsFile = "ingredients.txt";
// Name of the book's data file.
inline constexpr const char* kCocktailsFile = "cocktails.txt";

// Something wrong in a data file that was read: which file, which line (1-based), and what, in French.
struct LoadProblem {
    std::string file;
    int line = 0;
    std::string what;
    // Whether something of the file was left out of the catalogue or the book (see ParseProblem).
    bool lost = true;
};

// Whether any of the problems left something of the files out.
bool AnyLost(const std::vector<LoadProblem>& problems);

// A data file that could not be written: which file, and the system's reason, in French.
struct SaveProblem {
    std::string file;
    std::string reason;
};

// The two data files of one folder. Loading keeps every complete record and reports the rest; a file
// that did not load cleanly is kept as <name>.bak before the first save replaces it. Saving writes
// each file through a temporary file that is synced and then renamed over the old one.
class DataFolder {
public:
    // The folder holding ingredients.txt and cocktails.txt.
    explicit DataFolder(std::filesystem::path folder);
    // The same, with the call that writes each file's bytes (tests simulate a full disk with it).
    DataFolder(std::filesystem::path folder, WriteCall write);

    // Fills an empty catalogue (and its MaxIdIngredient) and an empty book; returns the problems found.
    std::vector<LoadProblem> Load(IngredientCatalogue& catalogue, CocktailBook& book);
    // Writes both files; returns the files that could not be written (the others are still written).
    std::vector<SaveProblem> Save(const IngredientCatalogue& catalogue, const CocktailBook& book);

    // The folder.
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    WriteCall write_;
    bool backupIngredients_ = false;
    bool backupCocktails_ = false;
};

// One French message (UTF-8) listing load problems, for the window to show after start-up.
std::string DescribeLoadProblems(const std::vector<LoadProblem>& problems);
// One French message (UTF-8) listing the files that could not be saved.
std::string DescribeSaveProblems(const std::vector<SaveProblem>& problems);
