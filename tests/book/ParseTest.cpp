/*
 * Feeds byte strings straight to ParseIngredients and ParseCocktails, without touching the disk,
 * and checks the records kept and the problems reported. Ingredients are a stream of TAB-ended
 * fields, so some faults end the reading, while a cocktail has its own line and a fault costs that
 * line only. The malformed inputs are tables of MalformedCase run through ExpectCase, which serves
 * both readers through the overloaded Names. The later tests cut valid input at each byte and
 * check the cap on reported problems.
 */
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One damaged input: the records that must be kept, and where and what the first problem is.
struct MalformedCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> kept;
    // Counted from 1, with a CR LF pair counting as one line break.
    int line;
    // Only a part of the expected message: ExpectCase searches for it, so the rest of the wording
    // may change without breaking the case.
    const char* what;
    // The exact number of problems, which also catches a fault reported twice or a second one
    // raised by reading on from the wrong place. It must be at least 1, as ExpectCase looks at the
    // first problem.
    std::size_t problems = 1;
};

std::vector<std::string> Names(const IngredientsRead& read) {
    std::vector<std::string> names;
    for (const Ingredient& ingredient : read.ingredients) {
        names.push_back(ingredient.Nom);
    }
    return names;
}

std::vector<std::string> Names(const CocktailsRead& read) {
    std::vector<std::string> names;
    for (const CocktailRecord& record : read.cocktails) {
        names.push_back(record.name);
    }
    return names;
}

// Works for either result type, since both have a problems list and a Names overload. The size
// check is an ASSERT so that problems[0] is not read from an empty list, and the trace names the
// failing table row.
template <typename Read> void ExpectCase(const MalformedCase& c, const Read& read) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Names(read), c.kept);
    ASSERT_EQ(read.problems.size(), c.problems);
    EXPECT_EQ(read.problems[0].line, c.line);
    EXPECT_NE(read.problems[0].what.find(c.what), std::string::npos) << read.problems[0].what;
}

// The six ratings with TABs between them and none at the end, so each record built from it must
// add its own line end.
const std::string kRatings = "0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000";
const std::string kFirst = "Alexander\t1\t3\t100\t" + kRatings + "\r\n";
// No ingredient lines, so the ratings follow the count of 0 directly. Placed after a damaged line,
// it shows that reading resumes at the next one.
const std::string kLast = "Zombie\t0\t" + kRatings + "\r\n";

} // namespace

TEST(Parse, EmptyFilesGiveNothingAndNoProblem) {
    const IngredientsRead ingredients = ParseIngredients("");
    EXPECT_TRUE(ingredients.ingredients.empty());
    EXPECT_TRUE(ingredients.problems.empty());
    const CocktailsRead cocktails = ParseCocktails("");
    EXPECT_TRUE(cocktails.cocktails.empty());
    EXPECT_TRUE(cocktails.problems.empty());
}

TEST(Parse, IngredientsFields) {
    // The identifiers are out of order on purpose: the parser must keep file order and not sort.
    // The file holds no quantity or frequency, so Qtite and Freq must come out as 0.
    const IngredientsRead read = ParseIngredients("Citron vert\t2\tGin\t1\t");
    EXPECT_TRUE(read.problems.empty());
    ASSERT_EQ(read.ingredients.size(), 2u);
    EXPECT_EQ(read.ingredients[0].Nom, "Citron vert");
    EXPECT_EQ(read.ingredients[0].Id, 2);
    EXPECT_EQ(read.ingredients[1].Nom, "Gin");
    EXPECT_EQ(read.ingredients[1].Id, 1);
    EXPECT_EQ(read.ingredients[1].Qtite, 0);
    EXPECT_EQ(read.ingredients[1].Freq, 0);
}

TEST(Parse, CocktailFields) {
    // The count of 2 announces two identifier and share pairs, 1 with 60 and 2 with 40; the six
    // ratings come next. Nearly all the ratings differ, so two swapped fields would be noticed.
    const CocktailsRead read =
        ParseCocktails("Gimlet\t2\t1\t60\t2\t40\t0.800000\t0.500000\t0.250000\t1.000000\t"
                       "0.000000\t0.570000\r\n");
    EXPECT_TRUE(read.problems.empty());
    ASSERT_EQ(read.cocktails.size(), 1u);
    const CocktailRecord& record = read.cocktails[0];
    EXPECT_EQ(record.name, "Gimlet");
    ASSERT_EQ(record.cocktail.NbIngredients(), 2);
    EXPECT_EQ(record.cocktail.Ingredients[0].Id, 1);
    EXPECT_EQ(record.cocktail.Ingredients[0].Qtite, 60);
    EXPECT_EQ(record.cocktail.Ingredients[1].Id, 2);
    EXPECT_EQ(record.cocktail.Ingredients[1].Qtite, 40);
    // Exact comparison is meant: the text must give the same float as the literal, with no
    // tolerance for rounding.
    EXPECT_EQ(record.cocktail.Note, 0.8f);
    EXPECT_EQ(record.cocktail.Beaute, 0.5f);
    EXPECT_EQ(record.cocktail.Arome, 0.25f);
    EXPECT_EQ(record.cocktail.Fraicheur, 1.0f);
    EXPECT_EQ(record.cocktail.Douceur, 0.0f);
    EXPECT_EQ(record.cocktail.Longueur, 0.57f);
}

TEST(Parse, RatingsOutsideTheSliderRangeAreKept) {
    // A file edited by hand may hold such ratings; the sliders clamp them when they show them. They are
    // kept, and told, since the networks cannot learn them.
    const CocktailsRead read = ParseCocktails("Gimlet\t0\t1.500000\t-0.250000\t0.5\t0.5\t0.5\t0.5\r\n");
    // Two ratings are out of range, 1.5 and -0.25, but only the first is told: one such message
    // per record is enough. The false marks the problem as one that lost no data.
    EXPECT_EQ(read.problems, (std::vector<ParseProblem>{
                                 {1,
                                  "la note vaut 1.500000, hors de 0 à 1 : les réseaux ne peuvent pas l'apprendre "
                                  "; ligne gardée",
                                  false}}));
    ASSERT_EQ(read.cocktails.size(), 1u);
    // The parser must not clamp, or the next save would overwrite the user's values with others.
    EXPECT_EQ(read.cocktails[0].cocktail.Note, 1.5f);
    EXPECT_EQ(read.cocktails[0].cocktail.Beaute, -0.25f);
}

// A kept record ended by a CR alone is told for its unlearnable values as one ended by CR LF, since the
// save ends it with CR LF and the next load tells them.
TEST(Parse, UnlearnableValuesAreToldHoweverTheRecordEnds) {
    // The share of 101 is just past the limit of 100, and the ratings are all in range, so the
    // share alone causes the message.
    const std::string over = "Over\t1\t1\t101\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5";
    const std::string told =
        "la part de l'ingrédient 1 vaut 101, hors de 0 à 100 : les réseaux ne peuvent pas "
        "l'apprendre ; ligne gardée";
    const CocktailsRead read = ParseCocktails(over + "\r" + over + "\r\n");
    ASSERT_EQ(read.cocktails.size(), 2u);
    EXPECT_EQ(read.problems,
              (std::vector<ParseProblem>{
                  {1, "retour chariot (CR) sans saut de ligne (LF) après la note de longueur ; ligne gardée", false},
                  {1, told, false},
                  {2, told, false}}));
}

// A name holding a control character (ESC would begin a terminal's command, NUL would cut the name
// short elsewhere) is dropped at load, in either file, and told; the other records stay.
TEST(Parse, NamesWithControlCharactersAreDroppedAndReported) {
    // The NUL needs the count and character constructor, because a string built from the literal
    // "\0" would be empty. The last two are single bytes above 0x7F, so a test for values below
    // 0x20 would not be enough.
    for (const std::string& control : {std::string(1, '\0'), std::string("\x1B[2J"), std::string("\x07"),
                                        std::string("\x7F"), std::string("\x9D"), std::string("\x8D")}) {
        SCOPED_TRACE(testing::PrintToString(control));
        // The bad name sits in the middle, so the test shows that reading goes on after it: Gin
        // and Citron stay, and the message numbers the dropped ingredient 2.
        const IngredientsRead ingredients = ParseIngredients("Gin\t1\tRh" + control + "um\t2\tCitron\t3\t");
        ASSERT_EQ(ingredients.ingredients.size(), 2u);
        EXPECT_EQ(ingredients.ingredients[1].Nom, "Citron");
        EXPECT_EQ(ingredients.problems,
                  (std::vector<ParseProblem>{
                      {1, "ingrédient n° 2 : le nom contient un caractère de contrôle ; ingrédient ignoré"}}));
        const CocktailsRead cocktails = ParseCocktails(
            "Gim" + control + "let\t0\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\nMartini\t0\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n");
        ASSERT_EQ(cocktails.cocktails.size(), 1u);
        EXPECT_EQ(cocktails.cocktails[0].name, "Martini");
        EXPECT_EQ(cocktails.problems, (std::vector<ParseProblem>{
                                          {1, "le nom contient un caractère de contrôle ; ligne ignorée"}}));
    }
}

// What survives depends on whether the field boundaries can still be trusted. An empty, overlong
// or broken name, or an identifier already taken, costs one record and Vodka or Gin after it is
// kept. An identifier that is not a whole number ends the reading, since names and identifiers may
// have changed places: in "Gin\tun\tRhum\t2\t" even Rhum is not kept.
TEST(Parse, MalformedIngredientsKeepTheGoodRecordsAndReportTheFault) {
    const std::vector<MalformedCase> cases = {
        {"truncated name", "Gin\t1\tRhu", {"Gin"}, 1, "avant la tabulation qui suit le nom"},
        {"truncated before the identifier", "Gin\t1\tRhum\t", {"Gin"}, 1, "avant l'identifiant"},
        {"truncated identifier", "Gin\t1\tRhum\t2", {"Gin"}, 1, "avant la tabulation qui suit l'identifiant"},
        {"missing TAB after the identifier", "Gin\t1\tRhum\t2Vodka\t3\t", {"Gin"}, 1, "tabulation attendue"},
        {"missing TAB after the name", "Gin\t1\tRhum 2\tVodka\t3\t", {"Gin"}, 1, "pas un nombre entier"},
        {"two TABs", "Gin\t1\tRhum\t\t2\t", {"Gin"}, 1, "pas un nombre entier"},
        {"non-numeric identifier", "Gin\tun\tRhum\t2\t", {}, 1, "pas un nombre entier"},
        {"identifier beyond 32 bits", "Gin\t1\tRhum\t4294967296\t", {"Gin"}, 1, "32 bits"},
        {"overlong name", std::string(150, 'a') + "\t2\tGin\t1\t", {"Gin"}, 1, "nom trop long (150"},
        {"empty name", "\t1\tGin\t2\t", {"Gin"}, 1, "nom vide"},
        {"identifier taken", "Gin\t1\tRhum\t1\tVodka\t3\t", {"Gin", "Vodka"}, 1, "déjà pris"},
        {"identifier below 32 bits", "Gin\t1\tRhum\t-2147483649\t", {"Gin"}, 1, "32 bits"},
        {"CR without LF between records", "Gin\t1\t\rRhum\t2\t", {"Gin", "Rhum"}, 1, "retour chariot"},
        {"CR without LF at the end", "Gin\t1\t\r", {"Gin"}, 1, "retour chariot"},
        {"CR inside a name", "Gin\t1\tRh\rum\t2\tVodka\t3\t", {"Gin", "Vodka"}, 1, "retour chariot"},
        {"line break inside a name", "Gin\t1\tRh\num\t2\tVodka\t3\t", {"Gin", "Vodka"}, 1, "saut de ligne"},
        {"fault on a later line", "Gin\t1\t\r\nRhum\t2\t\nVod", {"Gin", "Rhum"}, 3, "avant la tabulation"},
    };
    for (const MalformedCase& c : cases) {
        ExpectCase(c, ParseIngredients(c.bytes));
    }
}

// A wrong count shifts the fields after it. With a count of 1 but two pairs, 2 and 40 are taken as
// the first two ratings, then 0.8 and three times 0.5; a TAB then stands where the line must end.
// With a count of 3, the first rating falls where the identifier of ingredient 3 should be.
TEST(Parse, MalformedCocktailLinesAreDroppedAndReported) {
    // A last record with no line end is dropped even when six ratings can be read, because a final
    // "0.5" may be the start of a longer number. A lone CR is enough to show that the record is
    // whole, so that record is kept and reported.
    const std::vector<MalformedCase> cases = {
        {"truncated record", kFirst + "Gimlet\t2\t1\t60\t2", {"Alexander"}, 2, "ligne incomplète"},
        {"truncated last rating",
         kFirst + "Gimlet\t0\t0.8\t0.5\t0.5\t0.5\t0.5\t0.5",
         {"Alexander"},
         2,
         "tronqué"},
        {"missing TAB",
         kFirst + "Gimlet\t2\t1\t60 2\t40\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "tabulation attendue après la part de l'ingrédient 1"},
        {"missing TAB after the name",
         kFirst + "Gimlet 0 " + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "tabulation attendue après le nombre d'ingrédients"},
        {"two TABs",
         kFirst + "Gimlet\t\t0\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "non numérique pour le nombre d'ingrédients"},
        {"overlong name",
         kFirst + std::string(400, 'a') + "\t0\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "nom trop long (400"},
        {"empty name", kFirst + "\t0\t" + kRatings + "\r\n" + kLast, {"Alexander", "Zombie"}, 2, "nom vide"},
        {"non-numeric count",
         kFirst + "Gimlet\tdeux\t1\t60\t2\t40\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "non numérique pour le nombre d'ingrédients"},
        {"negative count",
         kFirst + "Gimlet\t-1\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "le nombre d'ingrédients vaut -1"},
        {"count larger than the lines that follow",
         kFirst + "Gimlet\t3\t1\t60\t2\t40\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "l'ingrédient 3"},
        {"count larger than the fields left",
         kFirst + "Gimlet\t9\t1\t60\t2\t40\t" + kRatings,
         {"Alexander"},
         2,
         "l'ingrédient 3"},
        {"count smaller than the lines",
         kFirst + "Gimlet\t1\t1\t60\t2\t40\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "fin de ligne attendue après la note de longueur"},
        {"identifier beyond 32 bits",
         kFirst + "Gimlet\t1\t2147483648\t60\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "hors des limites pour l'identifiant de l'ingrédient 1"},
        {"share below 32 bits",
         kFirst + "Gimlet\t2\t1\t60\t2\t-2147483649\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "hors des limites pour la part de l'ingrédient 2"},
        {"share not a number",
         kFirst + "Gimlet\t1\t1\tdix\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "non numérique pour la part de l'ingrédient 1"},
        {"rating nan",
         kFirst + "Gimlet\t0\tnan\t0.5\t0.5\t0.5\t0.5\t0.5\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "la note n'est pas un nombre fini"},
        {"rating infinite",
         kFirst + "Gimlet\t0\t0.5\t0.5\t-inf\t0.5\t0.5\t0.5\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "la note d'arôme n'est pas un nombre fini"},
        {"decimal comma",
         kFirst + "Gimlet\t0\t0,5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "tabulation attendue après la note"},
        {"five ratings",
         kFirst + "Gimlet\t0\t0.5\t0.5\t0.5\t0.5\t0.5\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "il manque la tabulation après la note de douceur"},
        {"field after the last rating",
         kFirst + "Gimlet\t0\t" + kRatings + "\t\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "fin de ligne attendue"},
        {"CR inside a name",
         kFirst + "Gim\rlet\t0\t" + kRatings + "\r\n" + kLast,
         {"Alexander", "Zombie"},
         2,
         "retour chariot"},
        {"CR without LF between lines",
         kFirst + "Gimlet\t0\t" + kRatings + "\r" + kLast,
         {"Alexander", "Gimlet", "Zombie"},
         2,
         "retour chariot (CR) sans saut de ligne"},
        {"CR without LF at the end",
         kFirst + "Gimlet\t0\t" + kRatings + "\r",
         {"Alexander", "Gimlet"},
         2,
         "retour chariot (CR) sans saut de ligne"},
        {"no line ends at all", "Gimlet\t0\t" + kRatings, {}, 1, "tronqué"},
    };
    for (const MalformedCase& c : cases) {
        ExpectCase(c, ParseCocktails(c.bytes));
    }
}

// Blank lines before the first record or between records pass as well, and so does LF alone as a
// line end.
TEST(Parse, LineBreaksAfterTheLastRecordAreIgnoredWithoutAProblem) {
    // The list holds C strings, so each one is converted to a std::string for its turn of the
    // loop.
    for (const std::string bytes :
         {"Gin\t1\t\r\n", "Gin\t1\t\n", "Gin\t1\t\r\n\r\n\n", "\r\nGin\t1\t", "Gin\t1\t\r\nRhum\t2\t\r\n"}) {
        const IngredientsRead read = ParseIngredients(bytes);
        EXPECT_TRUE(read.problems.empty()) << bytes;
        ASSERT_FALSE(read.ingredients.empty());
        EXPECT_EQ(read.ingredients[0].Nom, "Gin");
        EXPECT_EQ(read.ingredients[0].Id, 1);
    }
    const std::string lfOnly = "Alexander\t1\t3\t100\t" + kRatings + "\n";
    // The input with three spaces shows that a line of blanks counts as empty and not as a record
    // with a bad name.
    for (const std::string& bytes : {kFirst + "\r\n", kFirst + "\r\n\r\n\n", "\r\n" + kFirst,
                                     kFirst + "   \r\n", lfOnly, lfOnly + "\n\n", kFirst + "\n" + kLast}) {
        const CocktailsRead read = ParseCocktails(bytes);
        EXPECT_TRUE(read.problems.empty()) << bytes;
        ASSERT_FALSE(read.cocktails.empty());
        EXPECT_EQ(read.cocktails[0].name, "Alexander");
        EXPECT_EQ(read.cocktails[0].cocktail.Ingredients.size(), 1u);
    }
}

// However the file is cut, the reader keeps exactly the records that lie whole before the cut, never
// one built from missing fields, and says nothing only when the cut falls between two records.
TEST(Parse, EveryTruncationKeepsTheWholeRecordsBeforeIt) {
    const std::string ingredients = "Citron vert\t2\tGin\t1\tRhum\t12\t";
    const IngredientsRead whole = ParseIngredients(ingredients);
    ASSERT_EQ(whole.ingredients.size(), 3u);
    // Offsets just past each whole record: "Citron vert\t2\t" takes 14 bytes, "Gin\t1\t" 6 and
    // "Rhum\t12\t" 8. The leading 0 stands for no record at all.
    const std::vector<std::size_t> ends = {0, 14, 20, 28};
    for (std::size_t cut = 0; cut <= ingredients.size(); ++cut) {
        const IngredientsRead read = ParseIngredients(ingredients.substr(0, cut));
        std::size_t complete = 0;
        // Finds how many records end at or before the cut. A cut at 17 passes 14 but not 20, so
        // one record is expected.
        while (complete + 1 < ends.size() && ends[complete + 1] <= cut) {
            ++complete;
        }
        ASSERT_EQ(read.ingredients.size(), complete) << "cut at " << cut;
        for (std::size_t i = 0; i < complete; ++i) {
            // Comparing with the uncut result catches shortened values. A cut at 26 leaves
            // "Rhum\t1", which must not become an ingredient with identifier 1 in place of 12.
            EXPECT_EQ(read.ingredients[i], whole.ingredients[i]);
        }
        // Silence is right only when the cut is exactly on a record boundary, including 0 for the
        // empty file.
        EXPECT_EQ(read.problems.empty(), cut == ends[complete]) << "cut at " << cut;
    }

    const std::string cocktails = kFirst + "Gimlet\t2\t1\t60\t2\t40\t" + kRatings + "\r\n" + kLast;
    const CocktailsRead all = ParseCocktails(cocktails);
    ASSERT_EQ(all.cocktails.size(), 3u);
    for (std::size_t cut = 0; cut <= cocktails.size(); ++cut) {
        const std::string part = cocktails.substr(0, cut);
        const CocktailsRead read = ParseCocktails(part);
        std::size_t complete = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            // Each record here ends with its only LF, so counting LFs counts the whole records.
            complete += part[i] == '\n' ? 1 : 0;
        }
        // A cut between CR and LF leaves a whole record ended by a lone CR: kept, and reported.
        const bool loneCr = !part.empty() && part.back() == '\r';
        // The first record is 73 bytes long. A cut at 73 keeps it without a problem, a cut at 72
        // ends on the CR and keeps it with one, and a cut at 71 keeps nothing.
        ASSERT_EQ(read.cocktails.size(), complete + (loneCr ? 1 : 0)) << "cut at " << cut;
        for (std::size_t i = 0; i < read.cocktails.size(); ++i) {
            EXPECT_EQ(read.cocktails[i], all.cocktails[i]);
        }
        EXPECT_EQ(read.problems.empty(), part.empty() || part.back() == '\n') << "cut at " << cut;
    }
}

TEST(Parse, ProblemsAreListedUpToALimitThenCounted) {
    std::string bytes;
    for (int i = 0; i < 150; ++i) {
        // The count "x" is not a number, so each line gives exactly one problem and problem
        // numbers match line numbers.
        bytes += "?\tx\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n";
    }
    const CocktailsRead read = ParseCocktails(bytes);
    // The extra entry is the summary that stands for the problems beyond the limit.
    ASSERT_EQ(read.problems.size(), kMaxProblemsPerFile + 1);
    EXPECT_EQ(read.problems[kMaxProblemsPerFile - 1].line, 100);
    EXPECT_EQ(read.problems.back().line, 101);
    EXPECT_NE(read.problems.back().what.find("50 autre(s)"), std::string::npos);
}
