#pragma once
#include "book/BarFolder.h"
#include "book/DataFolder.h"
#include "knowledge/FamiliesFile.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

// familles.txt of a data folder, read and saved as one of its files, with every protection of the data
// files (a file that did not load cleanly kept as a backup before it is replaced, the save of one set, the
// check for another program's changes).
class FamiliesFolder {
public:
    // Fills empty corrections from the folder's familles.txt (an absent file is no correction); returns
    // the problems.
    std::vector<LoadProblem> Load(DataFolder& folder, FamilyCorrections& corrections);
    // familles.txt's name and bytes when a save must write it: the corrections differ from those last read
    // or saved, or a file of that name exists (it then follows them, even emptied); none otherwise.
    std::optional<std::pair<std::string, std::string>> FileToSave(const DataFolder& folder,
                                                                  const FamilyCorrections& corrections) const;
    // Records that these corrections were written.
    void Saved(const FamilyCorrections& corrections) { saved_ = corrections; }
    // Whether the corrections differ from those last read or saved.
    bool Changed(const FamilyCorrections& corrections) const { return corrections != saved_; }

private:
    FamilyCorrections saved_;
};

// Saves the data files and, when they must be written, bar.txt and familles.txt, as one set (see
// DataFolder::Save); the bar and the corrections then count as saved unless their file could not be
// written.
SaveResult SaveBookBarAndFamilies(DataFolder& folder, BarFolder& bars, FamiliesFolder& families,
                                  const IngredientCatalogue& catalogue, const CocktailBook& book,
                                  const HomeBar& bar, const FamilyCorrections& corrections,
                                  const ConfirmOverwrite& confirm = {});
