#pragma once
#include "BookRecords.h"
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFolder.h"
#include <filesystem>
#include <string>
#include <vector>

// A small book as the program saves it, and what a folder's load makes of one. Inline, so that a test's
// own constants may be built from them.

// The catalogue: Citron vert (Id 2), then Gin (Id 1).
inline const std::string kGimletIngredients = "Citron vert\t2\tGin\t1\t";
// The book: Gimlet, 60 of Id 1 and 40 of Id 2, rated 0.8 and 0.5 for every taste.
inline const std::string kGimletCocktails =
    "Gimlet\t2\t1\t60\t2\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";

// Writes both data files of a folder with exactly these bytes.
void WriteDataFiles(const std::filesystem::path& folder, const std::string& ingredients,
                    const std::string& cocktails);

// A catalogue and a book that a folder's load filled, ordered under kTestLocale, and the problems found.
struct LoadedBook {
    IngredientCatalogue catalogue{kTestLocale};
    CocktailBook book{kTestLocale};
    std::vector<LoadProblem> problems;
};
// Loads the data files of a folder.
LoadedBook LoadBook(DataFolder& folder);
