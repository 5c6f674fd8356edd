#pragma once
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The interchange formats of a book: JSON and CSV in UTF-8, for taking recipes out of the program
// and bringing recipes in from elsewhere.

// The two interchange formats.
enum class ExchangeFormat { Json, Csv };

// The format named "json" or "csv" (any case), or none.
std::optional<ExchangeFormat> FormatNamed(std::string_view name);
// The format a file's extension names (.json or .csv, any case), or none.
std::optional<ExchangeFormat> FormatOfPath(const std::filesystem::path& path);

// The names the six ratings go by in both formats, in the order of kCocktailRatings.
inline constexpr std::array<const char*, 6> kRatingKeys = {"note",      "beaute",  "arome",
                                                           "fraicheur", "douceur", "longueur"};

// Why an export or an import cannot be done: where in the book or the file (empty when it concerns
// the whole of it) and why, in French (UTF-8).
struct ExchangeRefusal {
    std::string where;
    std::string reason;
};

// "where : reason", or the reason alone.
std::string DescribeRefusal(const ExchangeRefusal& refusal);

// A whole book in one format, or why it cannot be written.
struct ExportResult {
    std::string bytes;
    std::optional<ExchangeRefusal> refusal;
};

// Writes the catalogue and the book in a format. A cocktail line whose Id names no catalogue
// ingredient cannot be described and refuses the export.
ExportResult ExportBook(ExchangeFormat format, const IngredientCatalogue& catalogue,
                        const CocktailBook& book);

// An ingredient read from an interchange file: its name (Windows-1252, checked for the data files)
// and the Id it had where it came from, if any.
struct ImportedIngredient {
    std::string name;
    std::optional<int32_t> id;
};

// One line of an imported cocktail: the index of its ingredient among the file's, and its share.
struct ImportedLine {
    std::size_t ingredient = 0;
    int32_t share = 0;
};

// A cocktail read from an interchange file: its name (Windows-1252, checked), its lines, and its
// ratings (the cocktail's lines are left empty; they are made when the import is merged).
struct ImportedCocktail {
    std::string name;
    std::vector<ImportedLine> lines;
    Cocktail ratings;
};

// What an interchange file holds, with every name and number already checked.
struct ImportedBook {
    std::vector<ImportedIngredient> ingredients;
    std::vector<ImportedCocktail> cocktails;
};

// An interchange file read, or why it is refused (the first fault found, with its place).
struct ImportRead {
    ImportedBook book;
    std::optional<ExchangeRefusal> refusal;
};

// "n ingrédients et m cocktails exportés" in French, singular where the count is 0 or 1.
std::string DescribeExport(std::size_t ingredients, std::size_t cocktails);

// "n word" with the plural from 2 on, as French counts.
std::string CountOf(std::size_t n, std::string_view singular, std::string_view plural);

// Reads an interchange file in a format.
ImportRead ReadImport(ExchangeFormat format, std::string_view bytes);

// About the most bytes an import of a file of that many bytes needs at its peak: the file's bytes, the
// records read from it, and the cocktails merged into the book.
std::uint64_t ImportBytes(ExchangeFormat format, std::uint64_t fileBytes);
// The French memory refusal of an import of a file of that many bytes when the system cannot give what
// ImportBytes says it needs, or none; checked before the file is read.
std::optional<std::string> RefuseImportForMemory(ExchangeFormat format, std::uint64_t fileBytes);
