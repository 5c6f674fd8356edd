#pragma once
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The locale every ordering test pins, whatever the environment says.
inline const std::string kTestLocale = "fr";

// A catalogue of the given (Nom, Id) entries, added in this order, ordered under kTestLocale.
IngredientCatalogue MakeCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries);

// A cocktail with lines (Id, Qtite) and the six ratings in file order.
Cocktail MakeCocktail(const std::vector<std::pair<int32_t, int32_t>>& lines, std::vector<float> ratings);

// The raw bits of a float, for exact comparisons.
inline uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The names of a catalogue in catalogue order.
std::vector<std::string> CatalogueNames(const IngredientCatalogue& catalogue);
// The names of a book in book order.
std::vector<std::string> BookNames(const CocktailBook& book);

// Expects two catalogues to hold the same records in the same order.
void ExpectSameCatalogue(const IngredientCatalogue& expected, const IngredientCatalogue& actual);
// Expects two books to hold the same names and cocktails (ratings bit for bit) in the same order.
void ExpectSameBook(const CocktailBook& expected, const CocktailBook& actual);

// A fresh empty folder under the system's temporary folder, removed with its contents at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // The folder's path.
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole content of a file (empty when it cannot be read).
std::string ReadBytes(const std::filesystem::path& path);
// Writes bytes as the whole content of a file.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
