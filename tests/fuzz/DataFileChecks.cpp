/*
 * Turns arbitrary bytes into a list of broken properties, empty when they all hold. A check of a
 * data file parses the bytes, tests what the reader returned, saves the result, reads that save
 * again and saves once more: the two saves must be equal byte for byte, though neither has to
 * equal the input. The helpers write into a Faults object that belongs to the running check, which
 * notes a broken property, goes on, and hands its list over at the end. CheckFuzzInput runs the
 * checks on the same bytes and joins their lists, adding the pair check when a NUL splits the
 * input.
 */
#include "tests/fuzz/DataFileChecks.h"

#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFormat.h"
#include "book/Loader.h"
#include "book/Names.h"
#include "book/Windows1252.h"
#include "knowledge/FamiliesFile.h"
#include "knowledge/IngredientKnowledge.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unicode/unistr.h>
#include <unordered_set>

namespace {

// The catalogue and the book sort the same way wherever the checks run.
constexpr const char* kLocale = "fr";

// Collects broken properties, each prefixed with the file it concerns.
class Faults {
public:
    explicit Faults(std::string file) : file_(std::move(file)) {}
    void Add(const std::string& what) { list_.push_back(file_ + " : " + what); }
    // The text is built by the caller even when the property holds, so it must be valid to build
    // in both cases.
    void Check(bool holds, const std::string& what) {
        if (!holds) {
            Add(what);
        }
    }
    // Moves the list out, so it is the last call on the object: nothing should be added or taken
    // afterwards.
    std::vector<std::string> Take() { return std::move(list_); }

private:
    std::string file_;
    std::vector<std::string> list_;
};

std::string At(std::size_t index) {
    return "enregistrement " + std::to_string(index);
}

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN equals another with the same bits. That
// is what "identical after a save" needs.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Whether a rating is the float nearest to p / 100 for a whole p from 0 to 100: the values the rating
// sliders give, which must come back identical after a save.
bool IsWholePercent(float value) {
    // Written as a negated range so that a NaN, for which both comparisons are false, is turned
    // away here and never reaches lround.
    if (!(value >= 0.0f && value <= 1.0f)) {
        return false;
    }
    // The value goes back through decimal text because that yields the float nearest to the
    // decimal. For 0.29f, the product is about 28.999999, lround gives 29, and "29e-2" parses to
    // 0.29f again: same bits, so true. For 0.295f the text is "29e-2" or "30e-2", and neither
    // gives the value back.
    const long percent = std::lround(static_cast<double>(value) * 100.0);
    const std::string text = std::to_string(percent) + "e-2";
    float nearest = 0;
    std::from_chars(text.data(), text.data() + text.size(), nearest);
    return SameBits(nearest, value);
}

// Number of lines the reader can name in these bytes: every LF ends one, and so does a CR alone.
int LineCount(std::string_view bytes) {
    // Starts at 1, so empty input has one line and a final LF opens one more, which a problem may
    // still name.
    int lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR followed by LF is not counted here, since the LF counts for the pair. "a\r\nb\rc"
        // gives 1 + 1 for the LF + 1 for the lone CR = 3 lines.
        const bool loneCr = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        lines += bytes[i] == '\n' || loneCr ? 1 : 0;
    }
    return lines;
}

void CheckProblems(const std::vector<ParseProblem>& problems, std::string_view bytes, Faults& faults) {
    // The extra one is the closing entry that stands for the problems beyond the limit and gives
    // their number.
    faults.Check(problems.size() <= kMaxProblemsPerFile + 1,
                 std::to_string(problems.size()) + " problèmes listés, plus que la limite");
    const int lines = LineCount(bytes);
    for (const ParseProblem& problem : problems) {
        faults.Check(problem.line >= 1 && problem.line <= lines,
                     "problème à la ligne " + std::to_string(problem.line) + " hors du fichier");
        faults.Check(!problem.what.empty(), "problème sans texte");
    }
}

void CheckIngredientRecords(const std::vector<Ingredient>& records, Faults& faults) {
    faults.Check(records.size() <= kMaxEntries, "plus d'ingrédients que la limite");
    std::unordered_set<int32_t> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Ingredient& record = records[i];
        // CheckName gives a value that tests true when the name breaks a rule, hence the negation.
        faults.Check(!CheckName(record.Nom, kMaxIngredientName), At(i) + " : nom hors des règles");
        // insert returns false in second when the identifier was already in the set, so the fault
        // lands on the later of two records that share it.
        faults.Check(ids.insert(record.Id).second, At(i) + " : identifiant répété");
        // Quantity and frequency are not read from ingredients.txt; a value other than zero would
        // mean the parser filled a field it has no data for.
        faults.Check(record.Qtite == 0 && record.Freq == 0, At(i) + " : champ non lu rempli");
    }
}

void CheckCocktailRecord(const CocktailRecord& record, std::size_t i, Faults& faults) {
    faults.Check(!CheckName(record.name, kMaxCocktailName), At(i) + " : nom hors des règles");
    faults.Check(record.cocktail.Ingredients.size() <= kMaxEntries, At(i) + " : trop de lignes");
    for (const Ingredient& line : record.cocktail.Ingredients) {
        // The parser knows a line by its identifier alone. Names are filled in when LoadCocktails
        // has a catalogue to look in, which CheckFilePair tests.
        faults.Check(line.Nom.empty() && line.Freq == 0, At(i) + " : champ non lu rempli");
    }
    // Walks the ratings through pointers to members, so a rating missing from kCocktailRatings is
    // not checked, here or in SameCocktail.
    for (float Cocktail::*rating : kCocktailRatings) {
        const float value = record.cocktail.*rating;
        faults.Check(std::isfinite(value), At(i) + " : note qui n'est pas un nombre fini");
    }
}

// Whether a cocktail read back from a save is the one saved: same lines, and every whole-percent
// rating bit for bit (the others are compared through the bytes of the next save).
bool SameCocktail(const Cocktail& saved, const Cocktail& read) {
    if (saved.Ingredients != read.Ingredients) {
        return false;
    }
    for (float Cocktail::*rating : kCocktailRatings) {
        // The saved value decides whether bits are compared. 0.29f is written 0.290000 and must
        // come back exactly, but one third is written 0.333333 and reads as a neighbouring float,
        // which is no fault.
        if (IsWholePercent(saved.*rating) && !SameBits(saved.*rating, read.*rating)) {
            return false;
        }
    }
    return true;
}

// Builds the reference for the loader: the records are added one at a time, in file order. The
// identifier is noted before the record is moved into the catalogue.
IngredientCatalogue CatalogueOf(std::vector<Ingredient> records) {
    IngredientCatalogue catalogue(kLocale);
    for (Ingredient& record : records) {
        catalogue.NoteIdInUse(record.Id);
        catalogue.Add(std::move(record));
    }
    return catalogue;
}

CocktailBook BookOf(std::vector<CocktailRecord> records) {
    CocktailBook book(kLocale);
    for (CocktailRecord& record : records) {
        book.Add(std::move(record.name), std::move(record.cocktail));
    }
    return book;
}

// when tells where the catalogues may differ ("à la relecture" of a save, or from the other load).
void CheckSameCatalogue(const IngredientCatalogue& saved, const IngredientCatalogue& read, Faults& faults,
                        const std::string& when = "à la relecture") {
    faults.Check(read.Count() == saved.Count(), "le nombre d'ingrédients change " + when);
    // A difference in count is already noted above, so the loop stops at the shorter of the two
    // and At is never asked for an index past the end.
    for (std::size_t i = 0; i < std::min(saved.Count(), read.Count()); ++i) {
        faults.Check(read.At(i) == saved.At(i), At(i) + " : l'ingrédient change " + when);
    }
    faults.Check(read.MaxIdIngredient() == saved.MaxIdIngredient(), "MaxIdIngredient change " + when);
}

// The index in these faults is the position in the book, not the place of the record in the file
// as it is in CheckCocktailRecord.
void CheckSameBook(const CocktailBook& saved, const CocktailBook& read, Faults& faults,
                   const std::string& when = "à la relecture") {
    faults.Check(read.Count() == saved.Count(), "le nombre de cocktails change " + when);
    for (std::size_t i = 0; i < std::min(saved.Count(), read.Count()); ++i) {
        faults.Check(read.NameAt(i) == saved.NameAt(i), At(i) + " : le nom change " + when);
        faults.Check(SameCocktail(saved.At(i), read.At(i)), At(i) + " : le cocktail change " + when);
    }
}

// Recognises the problem by a piece of its wording. If the reader's message changes, this text
// must follow, or each kept value in a reread save is reported as an unexpected problem.
bool TellsKeptValue(const ParseProblem& problem) {
    return !problem.lost && problem.what.find("les réseaux ne peuvent pas l'apprendre") != std::string::npos;
}

// The reading of a saved cocktails.txt tells kept values only (a save keeps shares and ratings the
// networks cannot learn, so every load of it tells them again), and no more of them than the first load
// told: a save rounds ratings to six decimals, which may bring one within 0 to 1, never out of it.
void CheckKeptValuesTold(const std::vector<ParseProblem>& first, const std::vector<ParseProblem>& again,
                         Faults& faults, const std::string& what) {
    long toldAgain = 0;
    for (std::size_t i = 0; i < again.size(); ++i) {
        // Only the entry just past the limit can be the closing one. Its text begins with the
        // number of unlisted problems, which atol reads: a closing entry starting with 12 adds 12,
        // not 1. A closing entry marked lost falls through to the fault below.
        if (i == kMaxProblemsPerFile && !again[i].lost) {
            toldAgain += std::atol(again[i].what.c_str()); // the count of the problems left unlisted
        } else if (TellsKeptValue(again[i])) {
            ++toldAgain;
        } else {
            faults.Add(what + " signale des problèmes");
            return;
        }
    }
    // When the first list ran over the limit, its closing entry does not tell how many of the
    // unlisted problems were kept values, so there is no total to compare with.
    if (first.size() <= kMaxProblemsPerFile) {
        // At most, not equal: a rating of 1.0000001 is told at the first load, is saved as
        // 1.000000, and is then in range and no longer told.
        faults.Check(toldAgain <= std::count_if(first.begin(), first.end(), TellsKeptValue),
                     what + " signale des valeurs gardées que le chargement n'a pas dites");
    }
}

// The loader sorts all records at once; the result must be the one of adding them one by one.
constexpr const char* kOneByOne = "entre le chargement et l'ajout un par un";

} // namespace

std::vector<std::string> CheckIngredientsFile(std::string_view bytes) {
    Faults faults("ingredients.txt");
    IngredientsRead first = ParseIngredients(bytes);
    CheckProblems(first.problems, bytes, faults);
    // Must come before CatalogueOf, which takes the records out of first.
    CheckIngredientRecords(first.ingredients, faults);

    const IngredientCatalogue catalogue = CatalogueOf(std::move(first.ingredients));
    IngredientCatalogue loaded(kLocale);
    // The same bytes go through the loader, whose result must match the catalogue built record by
    // record.
    LoadIngredients(bytes, loaded);
    CheckSameCatalogue(catalogue, loaded, faults, kOneByOne);
    const std::string saved = FormatIngredients(catalogue);
    IngredientsRead again = ParseIngredients(saved);
    faults.Check(again.problems.empty(), "la relecture d'une sauvegarde signale des problèmes");
    const IngredientCatalogue reread = CatalogueOf(std::move(again.ingredients));
    CheckSameCatalogue(catalogue, reread, faults);
    faults.Check(FormatIngredients(reread) == saved, "une deuxième sauvegarde donne d'autres octets");
    return faults.Take();
}

std::vector<std::string> CheckCocktailsFile(std::string_view bytes) {
    Faults faults("cocktails.txt");
    CocktailsRead first = ParseCocktails(bytes);
    CheckProblems(first.problems, bytes, faults);
    faults.Check(first.cocktails.size() <= kMaxEntries, "plus de cocktails que la limite");
    for (std::size_t i = 0; i < first.cocktails.size(); ++i) {
        CheckCocktailRecord(first.cocktails[i], i, faults);
    }

    const CocktailBook book = BookOf(std::move(first.cocktails));
    // With an empty catalogue the loader finds no name for any line, so its book can be compared
    // with the one made from the parsed records, whose lines have no names either.
    IngredientCatalogue noCatalogue(kLocale);
    CocktailBook loaded(kLocale);
    LoadCocktails(bytes, noCatalogue, loaded);
    CheckSameBook(book, loaded, faults, kOneByOne);
    const std::string saved = FormatCocktails(book);
    CocktailsRead again = ParseCocktails(saved);
    // Unlike ingredients.txt, a saved cocktails.txt may report problems again. The first list is
    // still whole here: only the cocktails were moved out of first.
    CheckKeptValuesTold(first.problems, again.problems, faults, "la relecture d'une sauvegarde");
    const CocktailBook reread = BookOf(std::move(again.cocktails));
    CheckSameBook(book, reread, faults);
    faults.Check(FormatCocktails(reread) == saved, "une deuxième sauvegarde donne d'autres octets");
    return faults.Take();
}

std::vector<std::string> CheckFilePair(std::string_view ingredients, std::string_view cocktails) {
    Faults faults("ingredients.txt + cocktails.txt");
    IngredientCatalogue catalogue(kLocale);
    CocktailBook book(kLocale);
    // The ingredients go first because loading the cocktails looks up line names in this
    // catalogue.
    LoadIngredients(ingredients, catalogue);
    const std::vector<ParseProblem> cocktailProblems = LoadCocktails(cocktails, catalogue, book);

    // The expected maximum is worked out from both files, and is 0 when neither holds an
    // identifier. With catalogue entries 1 and 4 and a cocktail line that refers to 9, it is 9,
    // even though the catalogue has no entry 9.
    int32_t highest = 0;
    for (std::size_t i = 0; i < catalogue.Count(); ++i) {
        highest = std::max(highest, catalogue.At(i).Id);
    }
    for (std::size_t i = 0; i < book.Count(); ++i) {
        for (const Ingredient& line : book.At(i).Ingredients) {
            const Ingredient* entry = catalogue.TrouverIngredient(line.Id);
            // A line whose identifier is not in the catalogue is kept, and its name must then be
            // empty.
            faults.Check(line.Nom == (entry ? entry->Nom : std::string()),
                         At(i) + " : le nom d'une ligne n'est pas celui du catalogue");
            highest = std::max(highest, line.Id);
        }
    }
    faults.Check(catalogue.MaxIdIngredient() == highest,
                 "MaxIdIngredient n'est pas le plus grand identifiant lu");

    const std::string savedIngredients = FormatIngredients(catalogue);
    const std::string savedCocktails = FormatCocktails(book);
    IngredientCatalogue catalogueAgain(kLocale);
    CocktailBook bookAgain(kLocale);
    // Fills catalogueAgain before the cocktails are read against it below; in the other order the
    // names of the lines would be missing and the books would differ.
    faults.Check(LoadIngredients(savedIngredients, catalogueAgain).empty(),
                 "la relecture d'ingredients.txt sauvegardé signale des problèmes");
    CheckKeptValuesTold(cocktailProblems, LoadCocktails(savedCocktails, catalogueAgain, bookAgain), faults,
                        "la relecture de cocktails.txt sauvegardé");
    CheckSameCatalogue(catalogue, catalogueAgain, faults);
    CheckSameBook(book, bookAgain, faults);
    faults.Check(FormatIngredients(catalogueAgain) == savedIngredients &&
                     FormatCocktails(bookAgain) == savedCocktails,
                 "une deuxième sauvegarde donne d'autres octets");
    return faults.Take();
}

std::vector<std::string> CheckNameText(std::string_view bytes) {
    Faults faults("nom");
    // Every Windows-1252 byte string has a UTF-8 form that converts back to it, byte for byte.
    const std::string utf8 = Windows1252ToUtf8(bytes);
    const std::optional<std::string> back = Utf8ToWindows1252(utf8);
    // The byte E9 becomes C3 A9 and must come back as E9. An empty optional, meaning no way back,
    // is a fault too.
    faults.Check(back.has_value() && *back == bytes, "Windows-1252 → UTF-8 → Windows-1252 change le texte");
    // Text typed in the window (UTF-8) that has a Windows-1252 form shows again as typed.
    if (const std::optional<std::string> typed = Utf8ToWindows1252(bytes)) {
        faults.Check(Windows1252ToUtf8(*typed) == bytes, "UTF-8 → Windows-1252 → UTF-8 change le texte");
    }
    return faults.Take();
}

std::vector<std::string> CheckFamiliesFile(std::string_view bytes) {
    Faults faults("familles.txt");
    const FamiliesRead first = ParseFamilies(bytes);
    // The reader counts only LF as a line end (a CR before it is part of the ending).
    const int lines = 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    faults.Check(first.problems.size() <= kMaxProblemsPerFile + 1, "plus de problèmes listés que la limite");
    for (const ParseProblem& problem : first.problems) {
        // A lone CR does not add a line here, so LineCount would give too high a bound for this
        // reader.
        faults.Check(problem.line >= 1 && problem.line <= lines,
                     "problème à la ligne " + std::to_string(problem.line) + " hors du fichier");
    }
    const std::string saved = FormatFamilies(first.corrections);
    const FamiliesRead again = ParseFamilies(saved);
    faults.Check(again.problems.empty(), "la relecture d'une sauvegarde signale des problèmes");
    faults.Check(again.corrections == first.corrections, "les corrections changent à la relecture");
    faults.Check(FormatFamilies(again.corrections) == saved, "une deuxième sauvegarde donne d'autres octets");
    return faults.Take();
}

std::vector<std::string> CheckNameMatch(std::string_view bytes) {
    Faults faults("nom d'ingrédient");
    const IngredientKnowledge& table = IngredientKnowledge::Shipped();
    // Tries the bytes as they are, which may be malformed UTF-8, and then read as Windows-1252,
    // which gives well-formed text from the same input.
    for (const std::string& name : {std::string(bytes), Windows1252ToUtf8(bytes)}) {
        const std::string key = SpellingKey(name);
        std::string back;
        // ICU replaces malformed sequences with U+FFFD when decoding, so a key that is not valid
        // UTF-8 comes back different.
        icu::UnicodeString::fromUTF8(key).toUTF8String(back);
        faults.Check(back == key, "la clé d'orthographe n'est pas du texte UTF-8");
        faults.Check(SpellingKey(key) == key, "la clé d'orthographe n'est pas sa propre clé");
        faults.Check(MatchesSearch(table, name, name), "la recherche du nom lui-même ne le trouve pas");
        // The result is not used: the call is there to run the matching on this name.
        table.Match(name);
    }
    return faults.Take();
}

std::vector<std::string> CheckFuzzInput(std::string_view bytes) {
    std::vector<std::string> faults = CheckIngredientsFile(bytes);
    const std::vector<std::string> names = CheckNameText(bytes);
    faults.insert(faults.end(), names.begin(), names.end());
    const std::vector<std::string> families = CheckFamiliesFile(bytes);
    faults.insert(faults.end(), families.begin(), families.end());
    const std::vector<std::string> matches = CheckNameMatch(bytes);
    faults.insert(faults.end(), matches.begin(), matches.end());
    const std::vector<std::string> more = CheckCocktailsFile(bytes);
    faults.insert(faults.end(), more.begin(), more.end());
    // Only the first NUL splits: what precedes it is ingredients.txt, and the rest, later NULs
    // included, is cocktails.txt. When the NUL is the last byte, nul + 1 equals the size, which
    // substr accepts, and the cocktails are empty.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        const std::vector<std::string> pair = CheckFilePair(bytes.substr(0, nul), bytes.substr(nul + 1));
        faults.insert(faults.end(), pair.begin(), pair.end());
    }
    return faults;
}
