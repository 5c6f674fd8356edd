// The CSV interchange format (RFC 4180, UTF-8, a header row): one row per cocktail line,
// cocktail,ingredient,id,share and the six ratings, the ratings repeated on every row of the
// cocktail; a cocktail without lines is one row without ingredient, id and share; a catalogue entry
// that no cocktail uses is one row with only its ingredient and id.
#include "exchange/CsvRecords.h"
#include "exchange/Formats.h"

#include "book/IdPositions.h"
#include "book/Windows1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

// The columns in the order they are written.
enum Column : std::size_t {
    kCocktail,
    kIngredient,
    kId,
    kShare,
    // The six ratings fill consecutive columns from here, in the order of kRatingKeys and
    // kCocktailRatings, so rating r is column kFirstRating + r: r = 2 gives 4 + 2 = 6, "arome".
    kFirstRating,
    kColumnCount = kFirstRating + 6
};

// Indexed by Column, so both lists must change together. ReadHeader lowers the case of the file's
// names before it compares them, so these must stay in lower case to be found.
constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "cocktail", "ingredient", "id", "share", "note", "beaute", "arome", "fraicheur", "douceur", "longueur"};

// The shortest text that reads back as the same float.
std::string RatingText(float value) {
    std::array<char, 32> buffer{};
    // Without a precision, to_chars picks the shortest text that restores the float, with a point
    // whatever the locale. It writes no terminating zero, so the string is cut at written.ptr.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

// Takes off spaces only, not tabs, and returns a view into the caller's text, which must outlive
// it. "  5 " has its first and last non-space at 2, so the length is 2 - 2 + 1 = 1.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number filling the field (spaces around it allowed) within [low, high], or none.
std::optional<int32_t> WholeNumber(std::string_view field, int32_t low, int32_t high) {
    const std::string_view text = Trimmed(field);
    // Read in 64 bits so that a value just outside the 32-bit range is compared instead of
    // wrapped: "2147483648" is read whole, then refused as above high. A text too long even for 64
    // bits sets error.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses a number followed by anything else: "5.0" stops at the point and gives
    // none.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// A finite real number filling the field (spaces around it allowed), or none.
std::optional<float> Rating(std::string_view field) {
    const std::string_view text = Trimmed(field);
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the last test refuses. "1e39" is beyond a
    // float and sets error, and "0,5" stops at the comma.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The characters that make a spreadsheet read a cell as a formula (or hide what follows), and the
// apostrophe that tells it to show the cell as text.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
constexpr char kTextMark = '\'';

// Whether a cell written as it is would begin with a formula's character, or would lose its own leading
// apostrophe to the reader (an apostrophe before what needs the mark).
bool NeedsTextMark(std::string_view cell) {
    std::size_t marks = 0;
    while (marks < cell.size() && cell[marks] == kTextMark) {
        ++marks;
    }
    return marks < cell.size() && kFormulaStarts.find(cell[marks]) != std::string_view::npos;
}

// A cell as written: with the text mark before one that NeedsTextMark, so that a spreadsheet shows it as
// text and the reader takes the mark off again.
std::string ProtectCell(std::string cell) {
    if (NeedsTextMark(cell)) {
        cell.insert(cell.begin(), kTextMark);
    }
    return cell;
}

// Takes off the text mark that ProtectCell put before a cell (an apostrophe before any other character
// is the cell's own).
void UnprotectCell(std::string& cell) {
    if (cell.size() >= 2 && cell.front() == kTextMark && NeedsTextMark(std::string_view(cell).substr(1))) {
        cell.erase(cell.begin());
    }
}

// Compares the ratings by bit pattern, which is stricter than == for zeros: 0 and -0 differ here.
// ReadRow uses it to tell whether a row continues the current cocktail.
bool SameBits(const Cocktail& a, const Cocktail& b) {
    for (float Cocktail::*rating : kCocktailRatings) {
        if (std::bit_cast<std::uint32_t>(a.*rating) != std::bit_cast<std::uint32_t>(b.*rating)) {
            return false;
        }
    }
    return true;
}

class CsvReader {
public:
    ImportRead Read(std::string_view bytes) {
        // A byte order mark, as spreadsheets write it, is no part of the first name.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            bytes.remove_prefix(3);
        }
        // Row by row: only the records read so far are held, never every row's fields at once.
        bool headerRead = false;
        const std::optional<CsvFault> fault = ReadCsvRecords(bytes, [&](CsvRecord& record) {
            for (std::string& field : record.fields) {
                UnprotectCell(field);
            }
            if (!headerRead) {
                headerRead = true;
                return ReadHeader(record);
            }
            return ReadRow(record);
        });
        if (read_.refusal) {
            return std::move(read_);
        }
        if (fault) {
            return Refuse(fault->line, fault->reason);
        }
        if (!headerRead) {
            return Refuse(1, "le fichier ne contient pas la ligne d'en-tête");
        }
        OrderIngredients();
        return std::move(read_);
    }

private:
    ImportRead Refuse(int line, std::string reason) {
        Fail(line, std::move(reason));
        return std::move(read_);
    }
    // Records the refusal and returns false so that a check can end with "return Fail(...)". What
    // was read before the fault stays in read_.book, so a user of the result must look at refusal
    // first.
    bool Fail(int line, std::string reason) {
        read_.refusal = ExchangeRefusal{"ligne " + std::to_string(line), std::move(reason)};
        return false;
    }

    bool ReadHeader(const CsvRecord& header) {
        std::vector<bool> seen(kColumnCount, false);
        for (std::size_t f = 0; f < header.fields.size(); ++f) {
            std::string name(Trimmed(header.fields[f]));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto known = std::find_if(kColumnNames.begin(), kColumnNames.end(),
                                            [&](const char* column) { return name == column; });
            if (known == kColumnNames.end()) {
                return Fail(header.line, "colonne inconnue « " + VisibleText(header.fields[f]) + " »");
            }
            const auto column = static_cast<std::size_t>(known - kColumnNames.begin());
            if (seen[column]) {
                return Fail(header.line, "la colonne « " + name + " » est donnée deux fois");
            }
            seen[column] = true;
            position_[column] = f;
            given_[column] = true;
        }
        // The Id column may be left out, as a list from elsewhere does: its ingredients are then known by
        // their names, as with empty Id fields.
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (!seen[c] && c != kId) {
                return Fail(header.line, std::string("il manque la colonne « ") + kColumnNames[c] + " »");
            }
        }
        fieldCount_ = header.fields.size();
        return true;
    }

    // The row's field of a column, empty when the header does not give the column.
    const std::string& Field(const CsvRecord& row, Column column) const {
        static const std::string kAbsent;
        return given_[column] ? row.fields[position_[column]] : kAbsent;
    }

    bool AnyRating(const CsvRecord& row) const {
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            if (!Trimmed(Field(row, static_cast<Column>(kFirstRating + r))).empty()) {
                return true;
            }
        }
        return false;
    }

    bool ReadRow(const CsvRecord& row) {
        // A row of empty fields, as spreadsheets leave at the end, holds nothing; it ends the rows of a
        // cocktail, which is how two cocktails of one name and the same ratings stand apart.
        if (std::all_of(row.fields.begin(), row.fields.end(),
                        [](const std::string& field) { return Trimmed(field).empty(); })) {
            group_.reset();
            return true;
        }
        if (row.fields.size() != fieldCount_) {
            return Fail(row.line, std::to_string(row.fields.size()) + " champs au lieu de " +
                                      std::to_string(fieldCount_));
        }
        const std::string& cocktailName = Field(row, kCocktail);
        const std::string& ingredientName = Field(row, kIngredient);
        const bool hasId = !Trimmed(Field(row, kId)).empty();
        const bool hasShare = !Trimmed(Field(row, kShare)).empty();

        std::optional<std::size_t> ingredient;
        if (!ingredientName.empty()) {
            ingredient = RowIngredient(row);
            if (!ingredient) {
                return false;
            }
        }
        if (cocktailName.empty()) {
            group_.reset();
            if (!ingredient) {
                return Fail(row.line, "ni cocktail ni ingrédient");
            }
            if (hasShare || AnyRating(row)) {
                return Fail(row.line, "une ligne sans cocktail ne donne qu'un ingrédient et son identifiant");
            }
            return true;
        }
        CheckedName name = CheckImportedName(cocktailName, kMaxCocktailName);
        if (name.fault) {
            return Fail(row.line, "cocktail : " + *name.fault);
        }
        Cocktail ratings = DefaultRatings();
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            const std::string& text = Field(row, static_cast<Column>(kFirstRating + r));
            if (Trimmed(text).empty()) {
                continue;
            }
            const std::optional<float> value = Rating(text);
            if (!value) {
                return Fail(row.line, std::string(kRatingKeys[r]) + " : « " + VisibleText(text) +
                                          " » n'est pas un nombre fini");
            }
            if (!RatingLearnable(*value)) {
                return Fail(row.line, std::string(kRatingKeys[r]) + " : " + RatingOutOfRange(*value));
            }
            ratings.*kCocktailRatings[r] = *value;
        }
        if (!ingredient) {
            if (hasId || hasShare) {
                return Fail(row.line, "un identifiant ou une part sans ingrédient");
            }
            // A cocktail without lines is a row of its own.
            group_.reset();
            if (read_.book.cocktails.size() >= kMaxEntries) {
                return Fail(row.line, TooManyEntries("cocktails"));
            }
            read_.book.cocktails.push_back({std::move(name.bytes), {}, ratings});
            return true;
        }
        const std::optional<int32_t> share = WholeNumber(Field(row, kShare), kLowestId, kHighestId);
        if (!share) {
            return Fail(row.line, "share : la part doit être un nombre entier de 32 bits");
        }
        if (!ShareLearnable(*share)) {
            return Fail(row.line, "share : " + ShareOutOfRange(*share));
        }
        // The rows of one cocktail follow one another with the same name and the same ratings.
        if (!group_ || read_.book.cocktails[*group_].name != name.bytes ||
            !SameBits(read_.book.cocktails[*group_].ratings, ratings)) {
            if (read_.book.cocktails.size() >= kMaxEntries) {
                return Fail(row.line, TooManyEntries("cocktails"));
            }
            group_ = read_.book.cocktails.size();
            read_.book.cocktails.push_back({std::move(name.bytes), {}, ratings});
        }
        ImportedCocktail& cocktail = read_.book.cocktails[*group_];
        if (cocktail.lines.size() >= kMaxEntries) {
            return Fail(row.line, "le cocktail a déjà " + std::to_string(kMaxEntries) + " ingrédients");
        }
        cocktail.lines.push_back({*ingredient, *share});
        return true;
    }

    // The index of the row's ingredient among the file's, added at its first row.
    std::optional<std::size_t> RowIngredient(const CsvRecord& row) {
        CheckedName name = CheckImportedName(Field(row, kIngredient), kMaxIngredientName);
        if (name.fault) {
            Fail(row.line, "ingrédient : " + *name.fault);
            return std::nullopt;
        }
        std::vector<ImportedIngredient>& ingredients = read_.book.ingredients;
        if (Trimmed(Field(row, kId)).empty()) {
            // A list from elsewhere: the ingredient is known by its name.
            if (indexOfName_.count(name.bytes) == 0 && ingredients.size() >= kMaxEntries) {
                Fail(row.line, TooManyEntries("ingrédients"));
                return std::nullopt;
            }
            const auto [known, added] = indexOfName_.emplace(name.bytes, ingredients.size());
            if (added) {
                ingredients.push_back({std::move(name.bytes), std::nullopt});
            }
            return known->second;
        }
        const std::optional<int32_t> id = WholeNumber(Field(row, kId), kLowestId, kHighestId);
        if (!id) {
            Fail(row.line, "id : l'identifiant doit être un nombre entier de 32 bits");
            return std::nullopt;
        }
        if (indexOfId_.count(*id) == 0 && ingredients.size() >= kMaxEntries) {
            Fail(row.line, TooManyEntries("ingrédients"));
            return std::nullopt;
        }
        const auto [known, added] = indexOfId_.emplace(*id, ingredients.size());
        if (!added) {
            if (ingredients[known->second].name != name.bytes) {
                Fail(row.line, "l'identifiant " + std::to_string(*id) + " désigne déjà l'ingrédient " +
                                   QuotedName(ingredients[known->second].name));
                return std::nullopt;
            }
            return known->second;
        }
        indexOfName_.emplace(name.bytes, ingredients.size());
        ingredients.push_back({std::move(name.bytes), *id});
        return known->second;
    }

    // The ingredients in the order they join the catalogue: those with an Id by increasing Id, which
    // is the order the program gave them, so that names that sort alike keep their order; then the
    // others as they came.
    void OrderIngredients() {
        std::vector<ImportedIngredient>& ingredients = read_.book.ingredients;
        std::vector<std::size_t> order(ingredients.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Two ingredients without an Id compare as equal, so only a stable sort keeps them in file
        // order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const std::optional<int32_t>& x = ingredients[a].id;
            const std::optional<int32_t>& y = ingredients[b].id;
            if (x.has_value() != y.has_value()) {
                return x.has_value();
            }
            return x.has_value() && *x < *y;
        });
        std::vector<std::size_t> newIndex(ingredients.size());
        std::vector<ImportedIngredient> ordered;
        ordered.reserve(ingredients.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            // newIndex goes from old index to new. For Ids 7, none, 3 the order is 2, 0, 1 and
            // newIndex is 1, 2, 0, so a line that pointed at 0 (Id 7) now points at 1.
            newIndex[order[i]] = i;
            ordered.push_back(std::move(ingredients[order[i]]));
        }
        ingredients = std::move(ordered);
        for (ImportedCocktail& cocktail : read_.book.cocktails) {
            for (ImportedLine& line : cocktail.lines) {
                line.ingredient = newIndex[line.ingredient];
            }
        }
    }

    ImportRead read_;
    std::array<std::size_t, kColumnCount> position_{};
    std::array<bool, kColumnCount> given_{};
    std::size_t fieldCount_ = 0;
    // The index in read_.book.cocktails of the cocktail that the next row may continue, or none
    // when that row must begin a new one.
    std::optional<std::size_t> group_;
    std::unordered_map<int32_t, std::size_t> indexOfId_;
    std::map<std::string, std::size_t> indexOfName_;
};

} // namespace

namespace {

// Appends a row, each cell protected from being read as a formula.
void AppendCsvRow(std::string& out, std::vector<std::string> row) {
    for (std::string& cell : row) {
        cell = ProtectCell(std::move(cell));
    }
    AppendCsvRecord(out, row);
}

} // namespace

std::string WriteCsv(const IngredientCatalogue& catalogue, const CocktailBook& book) {
    std::string out;
    AppendCsvRecord(out, std::vector<std::string>(kColumnNames.begin(), kColumnNames.end()));
    std::unordered_set<int32_t> used;
    const IdPositions positions(catalogue);
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const Cocktail& cocktail = book.At(i);
        // Rows of one name and the same ratings that follow one another are one cocktail to the reader:
        // a row of empty fields keeps two such cocktails apart.
        if (i > 0 && !cocktail.Ingredients.empty() && !book.At(i - 1).Ingredients.empty() &&
            book.NameAt(i) == book.NameAt(i - 1) && SameBits(cocktail, book.At(i - 1))) {
            AppendCsvRecord(out, std::vector<std::string>(kColumnCount));
        }
        std::vector<std::string> row(kColumnCount);
        row[kCocktail] = Windows1252ToUtf8(book.NameAt(i));
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            row[kFirstRating + r] = RatingText(cocktail.*kCocktailRatings[r]);
        }
        if (cocktail.Ingredients.empty()) {
            AppendCsvRow(out, row);
            continue;
        }
        for (const Ingredient& line : cocktail.Ingredients) {
            used.insert(line.Id);
            // Every line's Id names an entry: the export refuses a book where one does not.
            row[kIngredient] =
                Windows1252ToUtf8(catalogue.At(static_cast<std::size_t>(positions.Of(line.Id))).Nom);
            row[kId] = std::to_string(line.Id);
            row[kShare] = std::to_string(line.Qtite);
            AppendCsvRow(out, row);
        }
    }
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const Ingredient& ingredient = catalogue.At(p);
        if (used.count(ingredient.Id) == 0) {
            std::vector<std::string> row(kColumnCount);
            row[kIngredient] = Windows1252ToUtf8(ingredient.Nom);
            row[kId] = std::to_string(ingredient.Id);
            AppendCsvRow(out, row);
        }
    }
    return out;
}

ImportRead ReadCsv(std::string_view bytes) {
    return CsvReader().Read(bytes);
}
