/*
 * Turns a recipe CSV, one row per ingredient line, into a book ready for PlanImport and a note for
 * each cocktail. ReadRecipeCsv finds its columns by header name, groups rows by cocktail while
 * adding up volumes in millilitres, and only after the last row turns those volumes into percents.
 * A line whose amount cannot be read goes to the garnish instead of the mix. AddImportedNotes then
 * files the notes of cocktails that a plan adds, and DescribeRecipeLines reports how many lines
 * were read.
 */
#include "exchange/RecipeCsv.h"

#include "exchange/CsvRecords.h"
#include "exchange/Formats.h"
#include "learning/FrenchNumber.h"
#include "recipes/Measure.h"
#include "recipes/Shares.h"
#include "recipes/TextFold.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

// The values index both kHeaderNames and the column table in ReadRecipeCsv, so a new column needs
// its names at the same place there, and kColumns has to stay last because it is the count.
enum Column : std::size_t { kName, kIngredient, kMeasure, kQuantity, kUnit, kGlass, kMethod, kGarnish, kCategory, kNotes, kDirection, kColumns };

// The header names of each column (folded), in Column order.
const std::array<std::vector<std::string_view>, kColumns> kHeaderNames = {{
    {"cocktail", "name", "nom"},
    {"ingredient"},
    {"measure", "mesure"},
    {"quantity", "quantite"},
    {"unit", "unite"},
    {"glass", "verre"},
    {"method", "methode"},
    {"garnish", "decoration"},
    {"category", "categorie"},
    {"notes"},
    {"ingredient_direction", "direction"},
}};

// The text in composed form (NFC): files from elsewhere may write "è" as "e" and a combining accent,
// which Windows-1252 has no room for.
std::string Composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return text;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A blank text leaves here, as substr would throw on npos. Otherwise both ends are inclusive,
    // hence the + 1: for "  Gin " the positions 2 and 4 give a length of 3.
    if (first == std::string::npos) return {};
    return Composed(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Files from elsewhere write a missing value as "NA", "N/A" or "null".
bool Missing(const std::string& text) {
    const std::string folded = FoldText(text);
    return folded.empty() || folded == "na" || folded == "n/a" || folded == "null" || folded == "none";
}

// Whether an ingredient's name says it is fizzy: a line of it without a measure tops the glass up.
bool Fizzy(const std::string& ingredient) {
    const std::string what = FoldText(ingredient);
    for (const char* word : {"soda", "carbonated", "sparkling", "tonic", "ginger ale", "ginger beer", "cola",
                             "lemonade", "limonade", "eau gazeuse", "champagne", "prosecco"})
        if (what.find(word) != std::string::npos) return true;
    return false;
}

// One cocktail while its rows are gathered. ingredients and volumes run in parallel:
// ingredients[k] is an index into the read book's ingredients and volumes[k] its millilitres so
// far. garnished keeps the lines without a readable amount for the message to the user.
struct PendingCocktail {
    std::string name;
    std::vector<std::size_t> ingredients;
    std::vector<double> volumes;
    RecipeNote note;
    std::vector<std::string> garnished;
};

void AppendText(std::string& to, const std::string& text, const char* separator) {
    if (text.empty()) return;
    // Rows of one cocktail may repeat the same garnish or notes, which should appear once: "Mint",
    // "Lime", "Mint" gives "Mint, Lime" with a comma separator.
    if (to.find(text) != std::string::npos) return;
    if (!to.empty()) to += separator;
    to += text;
}

// Every record of a recipe file, held at once (such files are small), or the first fault met.
struct CsvRead {
    std::vector<CsvRecord> records;
    std::optional<int> faultLine;
    std::string fault;
};

CsvRead ParseCsv(std::string_view text) {
    CsvRead read;
    const std::optional<CsvFault> fault = ReadCsvRecords(text, [&read](CsvRecord& record) {
        read.records.push_back(record);
        return true;
    });
    if (fault) {
        read.records.clear();
        read.faultLine = fault->line;
        read.fault = fault->reason;
    }
    return read;
}

} // namespace

RecipeImportRead ReadRecipeCsv(std::string_view bytes, const std::string& source) {
    RecipeImportRead read;
    // A byte order mark is not part of the first header name.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const CsvRead csv = ParseCsv(bytes);
    if (csv.faultLine) {
        read.refusal = ExchangeRefusal{"ligne " + std::to_string(*csv.faultLine), csv.fault};
        return read;
    }
    if (csv.records.empty()) {
        read.refusal = ExchangeRefusal{"", "le fichier est vide"};
        return read;
    }
    // An empty entry means that the header lacks the column. The first field to match keeps it:
    // with "name" before "cocktail", the second is ignored.
    std::array<std::optional<std::size_t>, kColumns> column{};
    const CsvRecord& header = csv.records.front();
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
        const std::string name = FoldText(Trimmed(header.fields[f]));
        for (std::size_t c = 0; c < kColumns; ++c) {
            for (const std::string_view known : kHeaderNames[c])
                if (name == known && !column[c]) column[c] = f;
        }
    }
    if (!column[kName] || !column[kIngredient] || (!column[kMeasure] && !column[kQuantity])) {
        read.refusal = ExchangeRefusal{
            "ligne " + std::to_string(header.line),
            "l'en-tête doit nommer une colonne cocktail (ou name), une colonne ingredient et une colonne "
            "measure (ou quantity)"};
        return read;
    }
    const auto field = [&](const CsvRecord& row, Column c) {
        // An absent column, a row that is too short and a written missing value all come out as
        // empty text, so callers test for emptiness alone.
        if (!column[c] || *column[c] >= row.fields.size()) return std::string();
        const std::string text = Trimmed(row.fields[*column[c]]);
        return Missing(text) ? std::string() : text;
    };
    std::vector<PendingCocktail> cocktails;
    std::unordered_map<std::string, std::size_t> cocktailOf;
    std::map<std::string, std::size_t> ingredientOf;
    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const CsvRecord& row = csv.records[r];
        const std::string cocktailName = field(row, kName);
        if (cocktailName.empty()) continue;
        CheckedName name = CheckImportedName(cocktailName, kMaxCocktailName);
        if (name.fault) {
            read.refusal = ExchangeRefusal{"ligne " + std::to_string(row.line), "cocktail : " + *name.fault};
            return read;
        }
        // emplace keeps an existing entry, so at->second is the cocktail's index whether it is new
        // or not, and rows of one cocktail need not follow each other.
        const auto [at, added] = cocktailOf.emplace(name.bytes, cocktails.size());
        if (added) {
            PendingCocktail fresh;
            fresh.name = name.bytes;
            fresh.note.source = source;
            fresh.note.toRate = true;
            cocktails.push_back(std::move(fresh));
        }
        // Taken after the push_back above, which may move the vector's elements and would leave an
        // earlier reference dangling.
        PendingCocktail& cocktail = cocktails[at->second];
        RecipeNote& note = cocktail.note;
        if (const std::string glass = field(row, kGlass); !glass.empty() && note.glass.empty()) note.glass = glass;
        if (const std::string method = field(row, kMethod); !method.empty() && !note.method) {
            // A method that MethodNamed does not know is kept as a note, and a later row may still
            // set the field.
            note.method = MethodNamed(method);
            if (!note.method) AppendText(note.notes, method, "\n");
        }
        AppendText(note.garnish, field(row, kGarnish), ", ");
        AppendText(note.notes, field(row, kNotes), "\n");
        if (const std::string category = field(row, kCategory); !category.empty()) {
            if (std::find(note.tags.begin(), note.tags.end(), category) == note.tags.end())
                note.tags.push_back(category);
        }
        const std::string ingredientText = field(row, kIngredient);
        // The cocktail's own fields are read above this point, so a row without an ingredient
        // still adds its glass, method or notes. From here each counted line ends up in exactly
        // one of read, empty or unread.
        if (ingredientText.empty()) continue;
        ++read.counts.lines;
        std::string measureText = field(row, kMeasure);
        if (measureText.empty() && column[kQuantity])
            measureText = Trimmed(field(row, kQuantity) + " " + field(row, kUnit));
        // The order matters: a written measure comes first, the top-up applies only when nothing
        // is written, and counting pieces is the last attempt.
        std::optional<Measure> measure = ParseMeasure(measureText);
        if (!measure && measureText.empty() && Fizzy(ingredientText))
            measure = Measure{MeasureKind::TopUp, kTopUpMl, false, false};
        // Counted pieces: "1 Raw Egg White", "6-8 piece Mint Leaves", "1 sugar cube".
        if (!measure) measure = ParsePieces(measureText, ingredientText);
        if (!measure) {
            if (measureText.empty()) {
                ++read.counts.empty;
            } else {
                ++read.counts.unread[measureText];
            }
            // The file's own wording of the line, when it has one, says it best ("1 Lime cut into wedges").
            const std::string direction = field(row, kDirection);
            const std::string garnish = direction.empty() ? Trimmed(measureText + " " + ingredientText) : direction;
            AppendText(note.garnish, garnish, ", ");
            cocktail.garnished.push_back(garnish);
            continue;
        }
        ++read.counts.read;
        // Only lines with a measure reach this check, so the name of a garnish cannot refuse the
        // file.
        CheckedName ingredient = CheckImportedName(ingredientText, kMaxIngredientName);
        if (ingredient.fault) {
            read.refusal = ExchangeRefusal{"ligne " + std::to_string(row.line), "ingrédient : " + *ingredient.fault};
            return read;
        }
        const auto [known, fresh] = ingredientOf.emplace(ingredient.bytes, read.book.ingredients.size());
        // Without an Id, PlanImport can match the ingredient by name alone and otherwise issues it
        // a new one.
        if (fresh) read.book.ingredients.push_back({ingredient.bytes, std::nullopt});
        // An ingredient poured twice in a cocktail becomes one line: 30 ml and then 15 ml add up
        // to 45.
        const auto line = std::find(cocktail.ingredients.begin(), cocktail.ingredients.end(), known->second);
        if (line == cocktail.ingredients.end()) {
            cocktail.ingredients.push_back(known->second);
            cocktail.volumes.push_back(measure->ml);
        } else {
            cocktail.volumes[static_cast<std::size_t>(line - cocktail.ingredients.begin())] += measure->ml;
        }
    }
    for (PendingCocktail& pending : cocktails) {
        ImportedCocktail cocktail{pending.name, {}, DefaultRatings()};
        const std::vector<int32_t> shares = WholePercents(pending.volumes);
        double volume = 0;
        // Bounded by shares, so a cocktail for which WholePercents returns nothing gets no lines
        // and leaves note.volume untouched.
        for (std::size_t k = 0; k < shares.size(); ++k) {
            cocktail.lines.push_back({pending.ingredients[k], shares[k]});
            volume += pending.volumes[k];
        }
        // Rounded to a tenth of a millilitre: 88.72 becomes 887.2, then 887, then 88.7.
        if (volume > 0) pending.note.volume = std::round(volume * 10) / 10;
        if (!pending.garnished.empty()) {
            std::string lines;
            for (const std::string& text : pending.garnished) lines += (lines.empty() ? "« " : ", « ") + text + " »";
            read.messages.push_back(QuotedName(pending.name) + " : " + lines + " sans mesure lisible, mis en décoration");
        }
        // Cocktails and notes are added in pairs, since AddImportedNotes uses one index for both.
        read.book.cocktails.push_back(std::move(cocktail));
        read.notes.push_back(std::move(pending.note));
    }
    return read;
}

// Must run before the ApplyImport that moves from the plan, which leaves plan.cocktails empty. A
// note already held under a cocktail's name wins over the imported one.
void AddImportedNotes(const ImportPlan& plan, const RecipeImportRead& read, RecipeNotes& notes) {
    std::unordered_map<std::string, std::size_t> indexOf;
    for (std::size_t i = 0; i < read.book.cocktails.size(); ++i) indexOf.emplace(read.book.cocktails[i].name, i);
    for (const CocktailRecord& record : plan.cocktails) {
        const auto found = indexOf.find(record.name);
        if (found == indexOf.end() || notes.Find(record.name)) continue;
        notes.Set(record.name, read.notes[found->second]);
    }
}

std::string DescribeRecipeLines(const RecipeImportRead& read) {
    std::string text;
    for (const std::string& message : read.messages) text += message + ".\n";
    const RecipeLineCounts& counts = read.counts;
    text += CountOf(counts.read, "ligne lue", "lignes lues") + " sur " + std::to_string(counts.lines);
    // Without a counted line the share would be zero divided by zero. With 45 lines read of 60 it
    // is 75 percent.
    if (counts.lines > 0) {
        text += " (" + FrenchDecimal(100.0 * static_cast<double>(counts.read) / static_cast<double>(counts.lines), 1) +
                " %)";
    }
    text += " ; les cocktails importés sont « à noter » : rien ne les apprend avant que vous les notiez.";
    return text;
}
