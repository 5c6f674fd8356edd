#pragma once
#include "book/BarFolder.h"
#include "book/DataFolder.h"
#include "knowledge/FamiliesFolder.h"
#include "recipes/RecipeNotes.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

// recettes.json of a data folder, read and saved as one of its files, with every protection of the data
// files (as bar.txt: a file that did not load cleanly kept as a backup before it is replaced, the save
// of one set, the check for another program's changes).
class RecipeFolder {
public:
    // Fills empty entries from the folder's recettes.json (an absent file holds none); returns the problems.
    std::vector<LoadProblem> Load(DataFolder& folder, RecipeNotes& notes);
    // recettes.json's name and bytes when a save must write it: the entries differ from those last read
    // or saved, or a file of that name exists; none otherwise.
    std::optional<std::pair<std::string, std::string>> FileToSave(const DataFolder& folder,
                                                                  const RecipeNotes& notes) const;
    // Records that these entries were written.
    void Saved(const RecipeNotes& notes) { saved_ = notes; }
    // Whether the entries differ from those last read or saved.
    bool Changed(const RecipeNotes& notes) const { return !(notes == saved_); }

private:
    RecipeNotes saved_;
};

// What a save of the book with its side files did.
struct BookSave {
    SaveResult result;
    // The entries of recettes.json dropped because their cocktail is no longer in the book (names as the
    // book spells them).
    std::vector<std::string> dropped;
};

// Saves the data files, bar.txt, recettes.json and, when families is given, familles.txt as one set when
// they must be written (see SaveBookAndBar). The entries of cocktails the book no longer holds are dropped
// first and named in the result; the bar, the entries and the corrections count as saved unless their
// file could not be written.
BookSave SaveBookAndSides(DataFolder& folder, BarFolder& bars, RecipeFolder& recipes,
                          const IngredientCatalogue& catalogue, const CocktailBook& book, const HomeBar& bar,
                          RecipeNotes& notes, const ConfirmOverwrite& confirm = {},
                          FamiliesFolder* families = nullptr, const FamilyCorrections* corrections = nullptr);

// The French sentence (UTF-8) naming the entries a save dropped, or empty when there are none.
std::string DescribeDropped(const std::vector<std::string>& dropped);
