#pragma once
#include "book/Names.h"
#include "exchange/Exchange.h"
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// What the JSON and CSV readers and writers share.

// The range of identifiers and shares: any 32-bit value, as the data files hold them.
inline constexpr int32_t kLowestId = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kHighestId = std::numeric_limits<int32_t>::max();

// The ratings a cocktail gets when a file gives none: those of a cocktail composed by hand (Note 0,
// each taste criterion 0.5).
Cocktail DefaultRatings();

// The name of an imported ingredient or cocktail (UTF-8) as Windows-1252 bytes for the data files,
// or why they cannot hold it; limit is the longest name in characters.
struct CheckedName {
    std::string bytes;
    std::optional<std::string> fault;
};
CheckedName CheckImportedName(std::string_view utf8, std::size_t limit);

// Why a file of more than kMaxEntries ingredients or cocktails is refused as soon as it has that many
// (French, UTF-8): no catalogue or book can hold them, and reading on would only fill the memory.
std::string TooManyEntries(const std::string& what);

// Why a share or a rating outside what the networks can learn is refused (French, UTF-8).
std::string ShareOutOfRange(int32_t share);
std::string RatingOutOfRange(float rating);

// The first line of a cocktail whose Id names no catalogue ingredient, as a refusal, or none.
std::optional<ExchangeRefusal> FindUndescribedLine(const IngredientCatalogue& catalogue,
                                                   const CocktailBook& book);

// "« name »" for messages, the name given as Windows-1252 bytes.
std::string QuotedName(const std::string& windows1252);

// The JSON format.
std::string WriteJson(const IngredientCatalogue& catalogue, const CocktailBook& book);
ImportRead ReadJson(std::string_view bytes);
// The CSV format.
std::string WriteCsv(const IngredientCatalogue& catalogue, const CocktailBook& book);
ImportRead ReadCsv(std::string_view bytes);
