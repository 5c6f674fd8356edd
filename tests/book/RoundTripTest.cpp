/*
 * Checks that the text forms of the catalogue and the book lose nothing when saved and loaded. A
 * test either builds both in memory and sends them through the writers and loaders, or starts from
 * literal bytes and compares the objects and the bytes written back. The two objects are linked:
 * loading cocktails takes line names from the catalogue and can raise its largest identifier, so
 * the ingredients are loaded first. The identifier tests follow that shared maximum through
 * loading, issuing, removing and reloading.
 */
#include "BookFixtures.h"

#include "book/DataFormat.h"
#include "book/Loader.h"
#include "book/Names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace {

// Writes a catalogue and a book to bytes and loads them back into a fresh catalogue and book.
struct Reloaded {
    IngredientCatalogue catalogue{kTestLocale};
    CocktailBook book{kTestLocale};
    std::vector<ParseProblem> problems;
};

Reloaded Reload(const IngredientCatalogue& catalogue, const CocktailBook& book) {
    Reloaded reloaded;
    // The ingredients go first because the cocktail loader looks up each line's Nom in this
    // catalogue; the other way round, the lines would come back without names.
    reloaded.problems = LoadIngredients(FormatIngredients(catalogue), reloaded.catalogue);
    const std::vector<ParseProblem> more =
        LoadCocktails(FormatCocktails(book), reloaded.catalogue, reloaded.book);
    // Problems of both loads end up in one list, ingredients first, so a single empty() check
    // covers the whole trip.
    reloaded.problems.insert(reloaded.problems.end(), more.begin(), more.end());
    return reloaded;
}

// Every printable Windows-1252 byte from first to last, as one name.
std::string ByteRun(int first, int last) {
    std::string name;
    // The counter is an int because a char could not count past 0xFF, and a run ending there would
    // not stop.
    for (int b = first; b <= last; ++b) {
        if (!HasControlCharacter(std::string(1, static_cast<char>(b)))) {
            name += static_cast<char>(b);
        }
    }
    return name;
}

} // namespace

TEST(RoundTrip, NamesWithSpacesApostrophesAndAccents) {
    // Some plain letters are written as hex escapes because an escape swallows each hex digit
    // after it: in "\xE9\x65" a plain e would be read as part of the number. The printable range
    // is split over two ingredient names here, while one cocktail name below takes it whole.
    const std::vector<std::pair<std::string, int32_t>> names = {
        {"Cr\xE8me de cassis", 1},    {"Jus d'orange", 2},
        {"Sirop d\x92\xE9rable", 3},  {"Noix de coco r\xE2p\xE9\x65", 4},
        {"\x8C\x75\x66 battu", 5},    {"  deux espaces  ", 6},
        {"\xC9\x63lat de citron", 7}, {ByteRun(0x20, 0x8F), 8},
        {ByteRun(0x90, 0xFF), 9},     {std::string(kMaxIngredientName, 'x'), 10},
    };
    const IngredientCatalogue catalogue = MakeCatalogue(names);
    CocktailBook book(kTestLocale);
    const std::vector<std::string> cocktails = {"Kir royal",           "Ti' punch",
                                                "Caf\xE9 br\xFBl\xE9", "  ",
                                                ByteRun(0x20, 0xFF),   std::string(kMaxCocktailName, 'y')};
    for (std::size_t i = 0; i < cocktails.size(); ++i) {
        // Cocktail i pours ingredient i + 1 and ingredient 9, so six cocktails use Ids 1 to 6 and
        // 9, which are all in the catalogue.
        Cocktail cocktail = MakeCocktail({{static_cast<int32_t>(i + 1), 30}, {9, 70}}, {0.5f, 0.25f});
        for (Ingredient& line : cocktail.Ingredients) {
            // Loading fills Nom from the catalogue, so the lines built here must carry the same
            // names for the two books to compare equal.
            line.Nom = catalogue.TrouverIngredient(line.Id)->Nom;
        }
        book.Add(cocktails[i], cocktail);
    }

    const Reloaded reloaded = Reload(catalogue, book);
    EXPECT_TRUE(reloaded.problems.empty());
    ExpectSameCatalogue(catalogue, reloaded.catalogue);
    ExpectSameBook(book, reloaded.book);
}

// Every rating a slider gives, p / 100 as the nearest float, comes back as the identical float.
TEST(RoundTrip, EveryWholePercentRatingComesBackIdentical) {
    CocktailBook book(kTestLocale);
    for (int p = 0; p <= 100; ++p) {
        // Whole numbers up to 100 are exact in a float, so the one rounding is that of the
        // division.
        const auto percent = [](int q) { return static_cast<float>(q) / 100.0f; };
        // Starting at 1000 keeps the numbers four digits long, so name order is number order and
        // the cocktail just added is the last of the sorted book, where At(Count() - 1) looks for
        // it.
        const std::string name = "Cocktail " + std::to_string(1000 + p);
        // As 101 is prime, multiplying by 37 or 59 modulo 101 gives each value from 0 to 100 once,
        // in another order. For p = 3 the fourth rating is 111 % 101 = 10 percent and the fifth
        // 177 % 101 = 76 percent. Each of the six ratings so takes all 101 values.
        book.Add(name, MakeCocktail({}, {percent(p), percent(100 - p), percent(p), percent((p * 37) % 101),
                                         percent((p * 59) % 101), percent(p)}));
        char expected[16];
        // Built from whole numbers, so no float rounding enters the expected text: p = 7 gives
        // 0.070000 and p = 100 gives 1.000000.
        std::snprintf(expected, sizeof expected, "%d.%02d0000", p / 100, p % 100);
        const std::string line = FormatCocktailLine(name, book.At(book.Count() - 1));
        // The last ten bytes are the eight characters of the sixth rating, which is percent(p),
        // and the CR LF.
        EXPECT_EQ(line.substr(line.size() - 10), std::string(expected) + "\r\n");
    }
    // These cocktails have no lines, so an empty catalogue is enough.
    const Reloaded reloaded = Reload(IngredientCatalogue(kTestLocale), book);
    EXPECT_TRUE(reloaded.problems.empty());
    ExpectSameBook(book, reloaded.book);
}

TEST(RoundTrip, IdentifiersSevenThreeTwelveGiveMaxIdTwelve) {
    IngredientCatalogue catalogue(kTestLocale);
    EXPECT_TRUE(LoadIngredients("Sept\t7\tTrois\t3\tDouze\t12\t", catalogue).empty());
    // The maximum goes by value, not by the number of ingredients, which is 3 here.
    EXPECT_EQ(catalogue.MaxIdIngredient(), 12);
    EXPECT_EQ(catalogue.IssueId(), 13);
    // IssueId moves the maximum from 12 to 13 at once, before an ingredient with that Id is added.
    EXPECT_EQ(catalogue.MaxIdIngredient(), 13);
}

// Every identifier and share that fits 32 bits is kept as read, and a save writes it back as it was;
// MaxIdIngredient never falls below 0, and no identifier is issued beyond the largest.
TEST(RoundTrip, Every32BitIdentifierAndShareIsKeptAndSavedBackAsRead) {
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    // Six decimals, as the writer prints them, so that the saved text can be compared with the
    // input byte for byte. The leading tab ends the last share.
    const std::string ratings = "\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";
    // The two texts serve as input and as the expected output of the save. maxId and canIssue
    // describe the catalogue after both loads, since cocktail lines count too: a line with Id
    // 2147483647 lifts a catalogue whose own largest is 1.
    struct Case {
        const char* label;
        std::string ingredients;
        std::string cocktails;
        int32_t maxId;
        bool canIssue;
        // Whether the load tells of shares the networks cannot learn (the lines are kept all the same).
        bool told = false;
    };
    const std::vector<Case> cases = {
        {"identifier 0", "Gin\t0\t", "Gin seul\t1\t0\t100" + ratings, 0, true},
        {"negative identifiers", "Gin\t-3\tRhum\t-1\t", "Punch\t2\t-1\t50\t-3\t50" + ratings, 0, true},
        {"identifier 1000000000", "Gin\t1000000000\t", "Gin seul\t1\t1000000000\t100" + ratings, 1000000000,
         true},
        {"the smallest and largest identifiers", "Gin\t-2147483648\tRhum\t2147483647\t",
         "Punch\t2\t2147483647\t50\t-2147483648\t50" + ratings, kLargest, false},
        {"a line's identifier above the catalogue's", "Gin\t1\t", "Gin seul\t1\t2147483647\t100" + ratings,
         kLargest, false},
        {"shares outside 0 to 100", "Gin\t1\t",
         "Fort\t4\t1\t-5\t1\t101\t1\t2147483647\t1\t-2147483648" + ratings, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IngredientCatalogue catalogue(kTestLocale);
        CocktailBook book(kTestLocale);
        EXPECT_TRUE(LoadIngredients(c.ingredients, catalogue).empty());
        const std::vector<ParseProblem> problems = LoadCocktails(c.cocktails, catalogue, book);
        // The last case has four shares out of range but one problem: it names the first, -5, and
        // counts once for the cocktail.
        EXPECT_EQ(problems.size(), c.told ? 1u : 0u);
        for (const ParseProblem& problem : problems) {
            EXPECT_FALSE(problem.lost);
            EXPECT_EQ(problem.what, "la part de l'ingrédient 1 vaut -5, hors de 0 à 100 : les réseaux ne peuvent "
                                    "pas l'apprendre ; ligne gardée");
        }
        EXPECT_EQ(FormatIngredients(catalogue), c.ingredients);
        EXPECT_EQ(FormatCocktails(book), c.cocktails);
        EXPECT_EQ(catalogue.MaxIdIngredient(), c.maxId);
        ASSERT_EQ(catalogue.CanIssueId(), c.canIssue);
        // With maxId at the largest 32-bit value, maxId + 1 would overflow, so that sum is made
        // only when an identifier is left.
        if (c.canIssue) {
            EXPECT_EQ(catalogue.IssueId(), c.maxId + 1);
        }
    }
}

// The last identifier issued is the largest 32-bit one; it comes back after a save.
TEST(RoundTrip, IdentifiersStopAtTheLargestThatFits32Bits) {
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    // Starting one below the limit lets a single IssueId reach it.
    IngredientCatalogue catalogue = MakeCatalogue({{"Gin", kLargest - 1}});
    ASSERT_TRUE(catalogue.CanIssueId());
    Ingredient last;
    last.Nom = "Rhum";
    last.Id = catalogue.IssueId();
    EXPECT_EQ(last.Id, kLargest);
    catalogue.Add(last);
    EXPECT_FALSE(catalogue.CanIssueId());

    IngredientCatalogue reloaded(kTestLocale);
    // The reloaded catalogue has only the saved Ids to work from, and finds from them that none is
    // left.
    EXPECT_TRUE(LoadIngredients(FormatIngredients(catalogue), reloaded).empty());
    ASSERT_EQ(reloaded.Count(), 2u);
    EXPECT_EQ(reloaded.PositionIngredient(kLargest), 1);
    EXPECT_FALSE(reloaded.CanIssueId());
}

TEST(RoundTrip, NoFilesGiveIdentifiersFromOne) {
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    EXPECT_TRUE(LoadIngredients("", catalogue).empty());
    EXPECT_TRUE(LoadCocktails("", catalogue, book).empty());
    EXPECT_EQ(catalogue.Count(), 0u);
    EXPECT_EQ(book.Count(), 0u);
    EXPECT_EQ(catalogue.MaxIdIngredient(), 0);
    // The maximum starts at 0, so the first Id issued is 0 + 1.
    EXPECT_EQ(catalogue.IssueId(), 1);
}

// A cocktail line whose ingredient was removed keeps its Id: it stays in the book with an empty Nom, is
// written back, and its Id is never issued again to a new ingredient.
TEST(RoundTrip, LineWithUnknownIdIsKeptAndItsIdNeverReissued) {
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    EXPECT_TRUE(LoadIngredients("Gin\t1\tCitron vert\t2\t", catalogue).empty());
    // Two lines: Id 1 with share 60, then Id 40 with share 40. The catalogue stops at Id 2, so 40
    // is unknown, which is not reported as a problem.
    const std::string line = "Gimlet\t2\t1\t60\t40\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t"
                             "0.500000\r\n";
    EXPECT_TRUE(LoadCocktails(line, catalogue, book).empty());
    ASSERT_EQ(book.Count(), 1u);
    const Cocktail& gimlet = book.At(0);
    ASSERT_EQ(gimlet.NbIngredients(), 2);
    EXPECT_EQ(gimlet.Ingredients[0].Nom, "Gin");
    EXPECT_EQ(gimlet.Ingredients[1].Id, 40);
    EXPECT_EQ(gimlet.Ingredients[1].Nom, "");
    EXPECT_EQ(gimlet.Ingredients[1].Qtite, 40);
    EXPECT_EQ(FormatCocktails(book), line);
    // The unknown Id counts towards the maximum, which is what keeps 40 from being given to
    // another ingredient.
    EXPECT_EQ(catalogue.MaxIdIngredient(), 40);
    EXPECT_EQ(catalogue.IssueId(), 41);
}

// Ingredients 1 to 5, the one with Id 5 removed: 6 is next while running; after a save and a restart 5
// is issued again unless a cocktail still uses it.
TEST(RoundTrip, RemovedLargestIdAfterRestart) {
    IngredientCatalogue catalogue = MakeCatalogue({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}});
    // Remove takes positions, not Ids, so the Id is looked up first; the cast is there because
    // PositionIngredient returns a signed number.
    catalogue.Remove({static_cast<std::size_t>(catalogue.PositionIngredient(5))});
    EXPECT_EQ(catalogue.MaxIdIngredient(), 5);

    IngredientCatalogue unused(kTestLocale);
    CocktailBook emptyBook(kTestLocale);
    // The saved text holds Ids 1 to 4 and no trace that 5 was issued, so the maximum restarts at
    // 4.
    LoadIngredients(FormatIngredients(catalogue), unused);
    LoadCocktails("", unused, emptyBook);
    EXPECT_EQ(unused.MaxIdIngredient(), 4);
    EXPECT_EQ(unused.IssueId(), 5);

    IngredientCatalogue used(kTestLocale);
    CocktailBook book(kTestLocale);
    LoadIngredients(FormatIngredients(catalogue), used);
    // The Kir still pours Id 5, so loading it lifts the maximum from 4 to 5. Ratings with fewer
    // than six decimals are read as well.
    LoadCocktails("Kir\t1\t5\t100\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n", used, book);
    EXPECT_EQ(used.MaxIdIngredient(), 5);
    EXPECT_EQ(used.IssueId(), 6);

    EXPECT_EQ(catalogue.IssueId(), 6);
}

TEST(RoundTrip, LoadedCocktailsTakeTheFirstCatalogueNameAndSortAsTheyCome) {
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    LoadIngredients("Gin\t1\tCitron vert\t2\t", catalogue);
    const std::vector<ParseProblem> problems =
        LoadCocktails("Negroni\t1\t1\t100\t0.510000\t0\t0\t0\t0\t0\r\nGimlet\t2\t1\t60\t2\t40\t0.5\t0.5\t0."
                      "5\t0.5\t0.5\t0.5\r\n",
                      catalogue, book);
    EXPECT_TRUE(problems.empty());
    // Negroni comes first in the text but Gimlet is at position 0, so the positions used below are
    // those of the sorted book.
    EXPECT_EQ(BookNames(book), (std::vector<std::string>{"Gimlet", "Negroni"}));
    EXPECT_EQ(book.At(0).Ingredients[1].Nom, "Citron vert");
    EXPECT_EQ(BookIcon(book.At(0)), 1);
    EXPECT_EQ(BookIcon(book.At(1)), 0);
}
