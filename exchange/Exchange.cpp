/*
 * Chooses between the JSON and CSV readers and writers, and holds the checks and French messages
 * for what they refuse. An export first looks for a cocktail line whose Id the catalogue lacks,
 * and calls a writer only when there is none. For imports, the memory estimate works from the
 * file's size alone, so it can be asked before the contents are loaded. The CSV reader takes its
 * default ratings, name checks and range messages from here.
 */
#include "exchange/Exchange.h"

#include "book/IdPositions.h"
#include "book/Names.h"
#include "book/Windows1252.h"
#include "exchange/Formats.h"
#include "learning/MemoryCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

// Bytes an import needs per byte of the file, at most (see ImportBytes): scripts/import-memory.sh measured
// 3.7 and 5.9 on the densest JSON and CSV files a book takes.
constexpr std::uint64_t kJsonImportFactor = 5;
constexpr std::uint64_t kCsvImportFactor = 7;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Taking each byte as unsigned char matters: std::tolower is undefined for the negative values
    // that a plain char can give for accented letters.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::optional<ExchangeFormat> FormatNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "json") {
        return ExchangeFormat::Json;
    }
    if (lower == "csv") {
        return ExchangeFormat::Csv;
    }
    return std::nullopt;
}

// The extension comes with its dot, which is dropped before the lookup: "book.CSV" gives "csv" and
// so Csv. A name without an extension, or one ending in a bare dot, gives no format.
std::optional<ExchangeFormat> FormatOfPath(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension.size() < 2) {
        return std::nullopt;
    }
    return FormatNamed(std::string_view(extension).substr(1));
}

std::string DescribeRefusal(const ExchangeRefusal& refusal) {
    return refusal.where.empty() ? refusal.reason : refusal.where + " : " + refusal.reason;
}

ExportResult ExportBook(ExchangeFormat format, const IngredientCatalogue& catalogue,
                        const CocktailBook& book) {
    ExportResult result;
    // This must come before the writers: WriteCsv uses the position of each line's Id as an index
    // without checking it, and the negative position of an unknown Id would become a huge one.
    result.refusal = FindUndescribedLine(catalogue, book);
    if (!result.refusal) {
        result.bytes =
            format == ExchangeFormat::Json ? WriteJson(catalogue, book) : WriteCsv(catalogue, book);
    }
    return result;
}

// French keeps the singular for zero as well as one: "0 cocktail", "1 cocktail", "2 cocktails".
std::string CountOf(std::size_t n, std::string_view singular, std::string_view plural) {
    return std::to_string(n) + " " + std::string(n < 2 ? singular : plural);
}

std::string DescribeExport(std::size_t ingredients, std::size_t cocktails) {
    return CountOf(ingredients, "ingrédient", "ingrédients") + " et " +
           CountOf(cocktails, "cocktail", "cocktails") + " exportés";
}

// Whatever is not Json is taken as Csv, here as in ExportBook and ImportBytes, so a third format
// would need its own case in all three.
ImportRead ReadImport(ExchangeFormat format, std::string_view bytes) {
    return format == ExchangeFormat::Json ? ReadJson(bytes) : ReadCsv(bytes);
}

std::uint64_t ImportBytes(ExchangeFormat format, std::uint64_t fileBytes) {
    // Measured on the densest files (one-letter names, the most lines their bytes hold): what the records
    // of a line take against the bytes that give it, plus the file itself, with some room to spare.
    const std::uint64_t perFileByte = format == ExchangeFormat::Json ? kJsonImportFactor : kCsvImportFactor;
    // The shift gives a fixed 64 MiB on top of the part that grows with the file: a CSV file of 10
    // MiB counts as 64 + 10 * 7 = 134 MiB.
    return (std::uint64_t{64} << 20) + fileBytes * perFileByte;
}

std::optional<std::string> RefuseImportForMemory(ExchangeFormat format, std::uint64_t fileBytes) {
    return RefuseForMemory("l'import de ce fichier", ImportBytes(format, fileBytes));
}

// The CSV reader starts each cocktail row from these values and overwrites those the row gives. It
// compares rows afterwards, so an empty cell and a written 0.5 for Beaute still belong to the same
// cocktail.
Cocktail DefaultRatings() {
    Cocktail ratings;
    ratings.Note = 0.0f;
    ratings.Beaute = ratings.Arome = ratings.Fraicheur = ratings.Douceur = ratings.Longueur = 0.5f;
    return ratings;
}

// The name is converted first, so the limit counts Windows-1252 bytes, one per character: "é"
// counts once although it takes two bytes in UTF-8. Callers must test `fault` before they use
// `bytes`, which is filled only on success.
CheckedName CheckImportedName(std::string_view utf8, std::size_t limit) {
    CheckedName checked;
    std::optional<std::string> bytes = Utf8ToWindows1252(utf8);
    if (!bytes) {
        checked.fault = "le nom contient un caractère que les fichiers de données ne peuvent pas enregistrer "
                        "(hors de Windows-1252, ou UTF-8 incorrect)";
        return checked;
    }
    if (const std::optional<NameFault> fault = CheckName(*bytes, limit)) {
        // Each case must set `fault`: a new NameFault without a case here would return with none,
        // and the caller would take the name as accepted.
        switch (*fault) {
        case NameFault::Empty:
            checked.fault = "nom vide";
            break;
        case NameFault::HasTab:
            checked.fault = "le nom contient une tabulation";
            break;
        case NameFault::HasLineBreak:
            checked.fault = "le nom contient un saut de ligne";
            break;
        case NameFault::HasControl:
            checked.fault = "le nom contient un caractère de contrôle";
            break;
        case NameFault::TooLong:
            checked.fault = "nom trop long (" + std::to_string(bytes->size()) + " caractères, " +
                            std::to_string(limit) + " au plus)";
            break;
        }
        return checked;
    }
    checked.bytes = std::move(*bytes);
    return checked;
}

std::string TooManyEntries(const std::string& what) {
    return "le fichier compte plus de " + std::to_string(kMaxEntries) + " " + what +
           ", plus que les fichiers de données n'en gardent";
}

std::string ShareOutOfRange(int32_t share) {
    return "la part " + std::to_string(share) + " est hors de " + std::to_string(kLowestShare) + " à " +
           std::to_string(kHighestShare) + " : les réseaux ne pourraient pas l'apprendre";
}

std::string RatingOutOfRange(float rating) {
    std::array<char, 32> text{};
    // Gives the shortest text that reads back as the same float, so 1.1 is shown as "1.1". No
    // terminating zero is written, hence the end taken from the result.
    const auto written = std::to_chars(text.data(), text.data() + text.size(), rating);
    return "la note " + std::string(text.data(), written.ptr) +
           " est hors de 0 à 1 : les réseaux ne pourraient pas l'apprendre";
}

// Stops at the first line whose Id has no position in the catalogue. The message counts lines from
// 1, so index 0 is reported as "ingrédient n° 1".
std::optional<ExchangeRefusal> FindUndescribedLine(const IngredientCatalogue& catalogue,
                                                   const CocktailBook& book) {
    const IdPositions positions(catalogue);
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const std::vector<Ingredient>& lines = book.At(i).Ingredients;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (positions.Of(lines[k].Id) < 0) {
                return ExchangeRefusal{"cocktail " + QuotedName(book.NameAt(i)) + ", ingrédient n° " +
                                           std::to_string(k + 1),
                                       "l'identifiant " + std::to_string(lines[k].Id) +
                                           " ne désigne aucun ingrédient du catalogue : le fichier ne "
                                           "pourrait pas dire de quel ingrédient il s'agit"};
            }
        }
    }
    return std::nullopt;
}

// Names are held in Windows-1252 while messages are UTF-8, so a name must be converted before it
// is joined to one.
std::string QuotedName(const std::string& windows1252) {
    return "« " + Windows1252ToUtf8(windows1252) + " »";
}
