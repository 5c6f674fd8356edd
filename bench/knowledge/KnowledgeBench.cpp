// A catalogue of 65,535 entries (the most one holds) spelt as books spell them, with a book of 2,000
// cocktails: folding every name into words a character at a time (what FoldedWords does) against the whole
// name through the ICU transliterator (what it did first), describing the catalogue against loading it,
// and the bar's filter for one typed word over every entry.
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFormat.h"
#include "book/Loader.h"
#include "book/Windows1252.h"
#include "knowledge/IngredientKnowledge.h"
#include "knowledge/NameWords.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <vector>

namespace {

// Names() supplies the UTF-8 names that the two folding benchmarks and the filter go over. Bytes()
// turns those same names into Windows-1252 catalogue entries, adds a random book, and formats both
// as file text for the loading and describing benchmarks. Both are built once, at their first
// call, and the fixed random seeds let every run work on the same sequence of draws.
constexpr const char* kLocale = "fr";

// Names from the table's aliases and French names, with the words books add, and one in ten unknown.
std::vector<std::string> CatalogueNames() {
    std::vector<std::string> spellings;
    // French names and aliases go into one flat list, so an entry is drawn in proportion to its
    // spellings: one with three aliases fills four slots and comes up four times as often as one
    // with none.
    for (const KnownIngredient& entry : IngredientKnowledge::Shipped().Entries()) {
        spellings.push_back(entry.frenchName);
        spellings.insert(spellings.end(), entry.aliases.begin(), entry.aliases.end());
    }
    const std::vector<std::string> before = {"", "Fresh ", "Chilled ", "Homemade ", "Old "};
    std::mt19937 random(2027);
    std::vector<std::string> names;
    names.reserve(kMaxEntries);
    for (std::size_t i = 0; names.size() < kMaxEntries; ++i) {
        std::string name = random() % 10 == 0
                               ? "Maison n\xC2\xB0"
                               : before[random() % before.size()] + spellings[random() % spellings.size()];
        // The running number keeps every name distinct even when the same words are drawn twice.
        names.push_back(name + " " + std::to_string(i));
    }
    return names;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = CatalogueNames();
    return names;
}

// The catalogue's file and the book's, as the data folder reads them.
struct BookBytes {
    std::string ingredients;
    std::string cocktails;
};

const BookBytes& Bytes() {
    static const BookBytes bytes = [] {
        IngredientCatalogue catalogue(kLocale);
        std::vector<Ingredient> entries;
        int32_t id = 0;
        for (const std::string& name : Names()) {
            // Ids run from 1 in the order of Names(). The conversion's result is dereferenced
            // directly, so every spelling in the table must have a Windows-1252 form.
            entries.push_back({*Utf8ToWindows1252(name), ++id, 0, 0});
        }
        catalogue.AddAll(std::move(entries));
        CocktailBook book(kLocale);
        std::mt19937 random(7);
        for (int c = 0; c < 2000; ++c) {
            Cocktail cocktail;
            for (int line = 0; line < 4; ++line) {
                // The remainder lies between 0 and kMaxEntries - 1, so adding 1 gives exactly the
                // range of Ids handed out above: every line refers to an existing entry. The same
                // entry may be drawn twice in one cocktail.
                cocktail.Ingredients.push_back({"", static_cast<int32_t>(1 + random() % kMaxEntries), 25, 0});
            }
            cocktail.Note = 0.6f;
            book.Add("Cocktail " + std::to_string(c), std::move(cocktail));
        }
        return BookBytes{FormatIngredients(catalogue), FormatCocktails(book)};
    }();
    return bytes;
}

// The folding first written: the whole name through the transliterator, then cut into words.
std::vector<std::string> FoldWholeName(const icu::Transliterator& folder, const std::string& name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    folder.transliterate(text);
    std::vector<std::string> words;
    std::string word;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        // Advances by the UTF-16 units of the character just read, one or two, so a surrogate pair
        // is never split.
        i += U16_LENGTH(c);
        if (u_isalnum(c)) {
            // toUTF8String appends, so the word grows by one character at a time: "Crème 12" gives
            // "creme", then "12".
            icu::UnicodeString(c).toUTF8String(word);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before the next word
            // starts.
            word.clear();
        }
    }
    // A name that ends in a letter or digit has no separator after it to close its last word.
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

void BM_FoldWholeNames(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    // Created before the loop, so its cost stays out of the timing. NFD has to come first: it
    // splits an accented letter into letter and mark, which lets the next rule remove the mark.
    const std::unique_ptr<icu::Transliterator> folder(icu::Transliterator::createInstance(
        "NFD; [:Nonspacing Mark:] Remove; Lower; NFC; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    for (auto _ : state) {
        std::size_t words = 0;
        for (const std::string& name : Names()) {
            words += FoldWholeName(*folder, name).size();
        }
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_FoldWholeNames)->Unit(benchmark::kMillisecond);

void BM_FoldedWords(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t words = 0;
        for (const std::string& name : Names()) {
            words += FoldedWords(name).size();
        }
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_FoldedWords)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogueAndBook(benchmark::State& state) {
    for (auto _ : state) {
        // Both start empty in each iteration, so no pass loads on top of the last one's entries.
        IngredientCatalogue catalogue(kLocale);
        CocktailBook book(kLocale);
        LoadIngredients(Bytes().ingredients, catalogue);
        // The cocktails are read against the catalogue, which must therefore be filled first.
        LoadCocktails(Bytes().cocktails, catalogue, book);
        benchmark::DoNotOptimize(book.Count());
    }
}
BENCHMARK(BM_LoadCatalogueAndBook)->Unit(benchmark::kMillisecond);

void BM_DescribeCatalogue(benchmark::State& state) {
    IngredientCatalogue catalogue(kLocale);
    CocktailBook book(kLocale);
    LoadIngredients(Bytes().ingredients, catalogue);
    LoadCocktails(Bytes().cocktails, catalogue, book);
    const IngredientKnowledge& table = IngredientKnowledge::Shipped();
    for (auto _ : state) {
        // Only the description is timed, since loading is done above; the empty braces pass no
        // family corrections.
        const CatalogueFacts facts = DescribeCatalogue(table, catalogue, book, {});
        benchmark::DoNotOptimize(facts.families.size());
    }
}
BENCHMARK(BM_DescribeCatalogue)->Unit(benchmark::kMillisecond);

void BM_FilterOneWord(benchmark::State& state) {
    const IngredientKnowledge& table = IngredientKnowledge::Shipped();
    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::string& name : Names()) {
            // Counting the matches gives the loop a result that DoNotOptimize can keep alive.
            found += MatchesSearch(table, name, "citron") ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FilterOneWord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
