#pragma once
#include "book/DataFolder.h"
#include "book/HomeBar.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Name of the bar's file, beside the data files.
inline constexpr const char* kBarFile = "bar.txt";

// bar.txt of a data folder, read and saved as one of its files: with every protection of the data files
// (a file that did not load cleanly kept as a backup before it is replaced, the save of one set, the check
// for another program's changes).
class BarFolder {
public:
    // Fills an empty bar from the folder's bar.txt (an absent file is an empty bar); returns the problems.
    std::vector<LoadProblem> Load(DataFolder& folder, HomeBar& bar);
    // bar.txt's name and bytes when a save must write it: the bar differs from the one last read or saved,
    // or a file of that name exists (it then follows the bar, even emptied); none otherwise.
    std::optional<std::pair<std::string, std::string>> FileToSave(const DataFolder& folder,
                                                                  const HomeBar& bar) const;
    // Records that this bar was written.
    void Saved(const HomeBar& bar) { saved_ = bar; }
    // Whether the bar differs from the one last read or saved.
    bool Changed(const HomeBar& bar) const { return !(bar == saved_); }

private:
    HomeBar saved_;
};

// Saves the data files and, when it must be written, bar.txt, as one set (see DataFolder::Save); the bar
// then counts as saved unless its file could not be written.
SaveResult SaveBookAndBar(DataFolder& folder, BarFolder& bars, const IngredientCatalogue& catalogue,
                          const CocktailBook& book, const HomeBar& bar, const ConfirmOverwrite& confirm = {});
