/*
 * Puts the given bytes in a folder's two data files, and loads a folder into a fresh LoadedBook
 * with its problems.
 */
#include "SavedBook.h"

#include "TestFiles.h"

void WriteDataFiles(const std::filesystem::path& folder, const std::string& ingredients,
                    const std::string& cocktails) {
    WriteBytes(folder / kIngredientsFile, ingredients);
    WriteBytes(folder / kCocktailsFile, cocktails);
}

LoadedBook LoadBook(DataFolder& folder) {
    LoadedBook loaded;
    loaded.problems = folder.Load(loaded.catalogue, loaded.book);
    return loaded;
}
