/*
 * Checks how names are recognised against the ingredient table: matching a catalogue name to an
 * entry, comparing two spellings, searching, and looking up pairs of families that go together.
 * Most tests read the table shipped with the program, so an edit to its data can make them fail as
 * well as an edit to the code. The last test builds small tables from text instead, to check the
 * messages for bad lines and the reading of a good one.
 */
#include "knowledge/IngredientKnowledge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands out a reference, not a copy. The tests compare the address that Match returns with the
// address of an entry, which works only while both come from the same table object.
const IngredientKnowledge& Table() {
    return IngredientKnowledge::Shipped();
}

// One name and what it must give. When the family is null, Match must find nothing and the other
// two fields are not looked at, so the kind Other in those rows is there only to fill the place. A
// null French name leaves that part of the answer open, for rows where only the family and the
// kind matter.
struct MatchCase {
    const char* name;
    const char* family;     // nullptr: unknown
    IngredientKind kind;
    const char* frenchName; // nullptr: not checked
};

// Catalogue names, as books spell them, and what the table must make of them: the traps of the longest
// alias (a sloe gin is no gin, orange bitters are bitters), alternatives, brands, freshness and age words,
// plurals, accents and French names.
const MatchCase kCases[] = {
    {"Gin", "Gin", IngredientKind::Spirit, "Gin"},
    {"London Dry Gin", "Gin", IngredientKind::Spirit, "London Dry Gin"},
    {"Old Tom Gin", "Gin", IngredientKind::Spirit, "Old Tom Gin"},
    {"Dry Gin", "Gin", IngredientKind::Spirit, nullptr},
    {"Sloe gin", "Sloe gin", IngredientKind::Liqueur, "Sloe gin"},
    {"Ginger Ale", "Ginger ale", IngredientKind::Carbonated, nullptr},
    {"Ginger beer", "Ginger beer", IngredientKind::Carbonated, nullptr},
    {"quarter size Sliced Fresh Ginger", "Gingembre", IngredientKind::Spice, nullptr},
    {"Tequila 100% Agave Reposado", "Tequila", IngredientKind::Spirit, nullptr},
    {"Tequila Agave 100% Reposado", "Tequila", IngredientKind::Spirit, "Tequila reposado"},
    {"100% Agave Tequila", "Tequila", IngredientKind::Spirit, nullptr},
    {"Espadin Mezcal", "Mezcal", IngredientKind::Spirit, nullptr},
    {"Sweet Red Vermouth", "Vermouth rouge", IngredientKind::Wine, "Vermouth rouge"},
    {"Sweet Vermouth", "Vermouth rouge", IngredientKind::Wine, nullptr},
    {"Vermouth", "Vermouth", IngredientKind::Wine, "Vermouth"},
    {"Dry Vermouth", "Vermouth sec", IngredientKind::Wine, nullptr},
    {"Vermouth rouge", "Vermouth rouge", IngredientKind::Wine, nullptr},
    {"Orange Bitters", "Bitter à l'orange", IngredientKind::Bitters, nullptr},
    {"Orange Curacao", "Liqueur d'orange", IngredientKind::Liqueur, "Curaçao"},
    {"Orange juice", "Jus d'orange", IngredientKind::Juice, nullptr},
    {"Fresh Orange Juice", "Jus d'orange", IngredientKind::Juice, nullptr},
    {"Orange Flower Water", "Eau de fleur d'oranger", IngredientKind::Spice, nullptr},
    {"Triple Sec", "Liqueur d'orange", IngredientKind::Liqueur, nullptr},
    {"Cointreau", "Liqueur d'orange", IngredientKind::Liqueur, nullptr},
    {"Curaçao", "Liqueur d'orange", IngredientKind::Liqueur, nullptr},
    {"Grand Marnier", "Liqueur d'orange", IngredientKind::Liqueur, nullptr},
    {"Angostura bitters", "Bitter aromatique", IngredientKind::Bitters, "Angostura"},
    {"Peychaud's Bitters", "Bitter aromatique", IngredientKind::Bitters, nullptr},
    {"Bitter Campari", "Bitter italien", IngredientKind::Liqueur, "Campari"},
    {"Bitter lemon", "Bitter lemon", IngredientKind::Carbonated, nullptr},
    {"Fresh Lime Juice", "Jus de citron vert", IngredientKind::Citrus, "Jus de citron vert"},
    {"Freshly Squeezed Lime Juice", "Jus de citron vert", IngredientKind::Citrus, nullptr},
    {"Juice of a lime", "Jus de citron vert", IngredientKind::Citrus, nullptr},
    {"Lime cut into small wedges", "Jus de citron vert", IngredientKind::Citrus, nullptr},
    {"Limes", "Jus de citron vert", IngredientKind::Citrus, nullptr},
    {"Fresh lemon Juice", "Jus de citron", IngredientKind::Citrus, "Jus de citron"},
    {"Vodka Citron", "Vodka", IngredientKind::Spirit, "Vodka citron"},
    {"Smirnoff Vodka", "Vodka", IngredientKind::Spirit, "Vodka"},
    {"White Cuban Ron", "Rhum", IngredientKind::Spirit, "Rhum blanc"},
    {"Martinique Molasses Rhum", "Rhum", IngredientKind::Spirit, nullptr},
    {"Jamaica Overproof White Rum", "Rhum", IngredientKind::Spirit, "Rhum surproof"},
    {"Cachaça", "Cachaça", IngredientKind::Spirit, nullptr},
    {"Rye Whiskey or Bourbon", "Whiskey américain", IngredientKind::Spirit, "Whiskey de seigle"},
    {"Bourbon or Rye Whiskey", "Whiskey américain", IngredientKind::Spirit, "Bourbon"},
    {"Cognac or Brandy", "Brandy", IngredientKind::Spirit, "Cognac"},
    {"Brut Champagne or Prosecco", "Vin effervescent", IngredientKind::Wine, "Champagne"},
    {"Chilled Champagne", "Vin effervescent", IngredientKind::Wine, "Champagne"},
    {"Apricot Brandy", "Liqueur d'abricot", IngredientKind::Liqueur, nullptr},
    {"Lagavulin 16 y Whisky", "Whisky", IngredientKind::Spirit, nullptr},
    {"Blended Scotch Whisky", "Whisky", IngredientKind::Spirit, "Scotch"},
    {"Pink Grapefruit Soda", "Soda au pamplemousse", IngredientKind::Carbonated, nullptr},
    {"Grapefruit Juice", "Jus de pamplemousse", IngredientKind::Juice, nullptr},
    {"Soda Water", "Eau gazeuse", IngredientKind::Carbonated, nullptr},
    {"Coca Cola", "Cola", IngredientKind::Carbonated, nullptr},
    {"Superfine Sugar", "Sucre", IngredientKind::Sweetener, nullptr},
    {"Sugar Syrup", "Sucre", IngredientKind::Sweetener, "Sirop de sucre"},
    {"Sugar Cane Juice", "Jus de canne à sucre", IngredientKind::Juice, nullptr},
    {"Sugar Cubes", "Sucre", IngredientKind::Sweetener, "Morceau de sucre"},
    {"Raw Honey", "Miel", IngredientKind::Sweetener, "Miel"},
    {"Monin Honey Syrup", "Miel", IngredientKind::Sweetener, "Sirop de miel"},
    {"Grenadine Syrup", "Grenadine", IngredientKind::Sweetener, nullptr},
    {"Crème de Cacao", "Crème de cacao", IngredientKind::Liqueur, nullptr},
    {"White Crème de Menthe", "Crème de menthe", IngredientKind::Liqueur, "Crème de menthe blanche"},
    {"Fresh Cream", "Crème", IngredientKind::Dairy, "Crème"},
    {"Coconut Cream", "Crème de coco", IngredientKind::Dairy, nullptr},
    {"Raw Egg White", "Blanc d'œuf", IngredientKind::Dairy, nullptr},
    {"Egg Yolk", "Jaune d'œuf", IngredientKind::Dairy, nullptr},
    {"fresh Mint sprigs", "Menthe", IngredientKind::Herb, nullptr},
    {"Plain Water", "Eau", IngredientKind::Herb, nullptr},
    {"thin Slices Red Chili Pepper", "Piment", IngredientKind::Spice, nullptr},
    {"Pepper", "Poivre", IngredientKind::Spice, nullptr},
    {"Celery Salt", "Sel de céleri", IngredientKind::Spice, nullptr},
    {"strong Espresso", "Café", IngredientKind::Other, nullptr},
    {"Red Tawny Port Wine", "Porto", IngredientKind::Wine, nullptr},
    {"DOM Bénédictine", "Bénédictine", IngredientKind::Liqueur, nullptr},
    {"BENEDICTINE", "Bénédictine", IngredientKind::Liqueur, nullptr},
    {"Kahlua", "Liqueur de café", IngredientKind::Liqueur, nullptr},
    {"Donn's Mix", "Donn's Mix", IngredientKind::Sweetener, nullptr},
    {"Amaro Nonino", "Amer", IngredientKind::Liqueur, nullptr},
    {"Pernod", "Absinthe", IngredientKind::Spirit, "Pastis"},
    // French names, as the sample book is renamed to them, and French spellings.
    {"Jus de citron vert", "Jus de citron vert", IngredientKind::Citrus, "Jus de citron vert"},
    {"Jus de citron vert frais", "Jus de citron vert", IngredientKind::Citrus, nullptr},
    {"jus de citron", "Jus de citron", IngredientKind::Citrus, "Jus de citron"},
    {"Citron vert", "Jus de citron vert", IngredientKind::Citrus, nullptr},
    {"Sirop de sucre", "Sucre", IngredientKind::Sweetener, nullptr},
    {"Liqueur d'orange", "Liqueur d'orange", IngredientKind::Liqueur, "Triple sec"},
    {"Blanc d'oeuf", "Blanc d'œuf", IngredientKind::Dairy, nullptr},
    {"Blancs d'œufs", "Blanc d'œuf", IngredientKind::Dairy, nullptr},
    {"Crème fraîche", "Crème", IngredientKind::Dairy, nullptr},
    {"Rhum ambré", "Rhum", IngredientKind::Spirit, "Rhum ambré"},
    {"Rhum agricole", "Rhum", IngredientKind::Spirit, nullptr},
    {"Whisky écossais", "Whisky", IngredientKind::Spirit, nullptr},
    {"Eau gazeuse", "Eau gazeuse", IngredientKind::Carbonated, nullptr},
    {"Eau-de-vie de poire", "Eau-de-vie de fruit", IngredientKind::Spirit, nullptr},
    {"Feuilles de menthe", "Menthe", IngredientKind::Herb, nullptr},
    {"Crème de mûres", "Crème de mûre", IngredientKind::Liqueur, nullptr},
    {"Sucre en morceaux", "Sucre", IngredientKind::Sweetener, nullptr},
    {"Vermouth sec", "Vermouth sec", IngredientKind::Wine, nullptr},
    {"Vin effervescent", "Vin effervescent", IngredientKind::Wine, nullptr},
    {"Thé vert", "Thé", IngredientKind::Other, nullptr},
    {"Glaçons", "Glaçons", IngredientKind::Herb, nullptr},
    {"Bière de gingembre", "Ginger beer", IngredientKind::Carbonated, nullptr},
    {"Jus de pomme trouble", "Jus de pomme", IngredientKind::Juice, nullptr},
    {"Purée de pêche blanche", "Jus de pêche", IngredientKind::Juice, nullptr},
    // Unknown stays unknown: no word of an alias is taken from inside another word.
    {"Gingerbread", nullptr, IngredientKind::Other, nullptr},
    {"Blue Cheese", nullptr, IngredientKind::Other, nullptr},
    {"House Syrup", nullptr, IngredientKind::Other, nullptr},
    {"Ginko", nullptr, IngredientKind::Other, nullptr},
    {"Orangeade maison", nullptr, IngredientKind::Other, nullptr},
    {"", nullptr, IngredientKind::Other, nullptr},
};

} // namespace

// The order of the words can matter. "Rye Whiskey or Bourbon" and "Bourbon or Rye Whiskey" share
// the family Whiskey américain, but the French name is that of the alternative named first:
// Whiskey de seigle for one, Bourbon for the other. "Cognac or Brandy" likewise gives Cognac,
// within the family Brandy. Keep both orders when editing the rows, since either one alone would
// also pass with a fixed preference.
TEST(Match, NamesOfBooksAndTheirTraps) {
    for (const MatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const KnownIngredient* found = Table().Match(c.name);
        if (!c.family) {
            // The streamed text is evaluated only when the check fails, which here means that
            // found is not null, so reading its name is valid. A failure is recorded and the loop
            // goes on with the next row.
            EXPECT_EQ(found, nullptr) << found->frenchName;
            continue;
        }
        // Ends the whole test when a name that should be known is not matched, because the lines
        // below read through the pointer. The rows after it are then not tried, so one missing
        // alias can hide others.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->family, c.family);
        EXPECT_EQ(found->kind, c.kind);
        if (c.frenchName) {
            EXPECT_EQ(found->frenchName, c.frenchName);
        }
    }
}

// Loops by reference and compares addresses, so it asks for the very entry and not for one with
// equal text. This is the test to watch when adding an alias to the table: a new alias may capture
// a name that belongs to another entry, and the message then shows the name and the entry that
// took it.
TEST(Match, EveryEntryMatchesItsOwnNames) {
    // A French name or alias that another entry's longer alias takes over could never be matched.
    for (const KnownIngredient& entry : Table().Entries()) {
        EXPECT_EQ(Table().Match(entry.frenchName), &entry) << entry.frenchName;
        for (const std::string& alias : entry.aliases) {
            const KnownIngredient* found = Table().Match(alias);
            // Unlike the check on unknown names above, a failure here may come with a null
            // pointer, so the message tests for it before reading the name.
            EXPECT_EQ(found, &entry) << alias << " -> " << (found ? found->frenchName : "nothing");
        }
    }
}

// The key drops case, accents, apostrophes, plural endings and words of freshness, so "Peychaud's
// Bitters" and "Peychauds bitter" share one key, and so do "Freshly Squeezed Lime Juice" and "lime
// juice". The ligature œ counts as the two letters oe.
TEST(SpellingKey, SameSpellingOnlyWhenOnlyCaseAccentsPunctuationOrFreshnessDiffer) {
    EXPECT_EQ(SpellingKey("Angostura bitters"), SpellingKey("Angostura Bitters"));
    EXPECT_EQ(SpellingKey("Egg White"), SpellingKey("Egg white"));
    EXPECT_EQ(SpellingKey("Fresh Lime Juice"), SpellingKey("Lime Juice"));
    EXPECT_EQ(SpellingKey("Freshly Squeezed Lime Juice"), SpellingKey("lime juice"));
    EXPECT_EQ(SpellingKey("Crème de Mûre"), SpellingKey("creme de mure"));
    EXPECT_EQ(SpellingKey("Peychaud's Bitters"), SpellingKey("Peychauds bitter"));
    EXPECT_EQ(SpellingKey("Blanc d'œuf"), SpellingKey("Blanc d'oeuf"));
    EXPECT_EQ(SpellingKey("Mint Sprigs"), SpellingKey("mint sprig"));
    EXPECT_EQ(SpellingKey("Jus de citron frais"), SpellingKey("Jus de citron"));
    // The key compares spelling and not meaning, so these pairs must stay apart. Lime and Lime
    // Juice have different keys although the table puts both under Jus de citron vert, and even a
    // small word such as "de" counts. A key that dropped more words would treat different
    // ingredients as one.
    EXPECT_NE(SpellingKey("Simple Syrup"), SpellingKey("Sugar Syrup"));
    EXPECT_NE(SpellingKey("Lime"), SpellingKey("Lime Juice"));
    EXPECT_NE(SpellingKey("Rye Whiskey"), SpellingKey("Rye Whiskey or Bourbon"));
    EXPECT_NE(SpellingKey("Crème de cacao"), SpellingKey("Crème cacao"));
}

// A search looks beyond the name in the catalogue: when the table knows the ingredient, its French
// name, aliases and family are searched as well. "Fresh Lime Juice" is therefore found by "citron"
// although the word is not in it, through Jus de citron vert.
TEST(MatchesSearch, FindsFrenchAndEnglishNamesAliasesAndFamilies) {
    const IngredientKnowledge& table = Table();
    // "citron" finds the lemon and lime juices through their French names, and Vodka Citron by its own.
    for (const char* name : {"Fresh Lemon Juice", "Fresh Lime Juice", "Lime Juice", "Vodka Citron", "Lemon juice"}) {
        EXPECT_TRUE(MatchesSearch(table, name, "citron")) << name;
    }
    // These entries have "citron" neither in their own names nor in what the table adds to them,
    // so they guard against a search that finds too much.
    for (const char* name : {"Gin", "Cointreau", "Orange Bitters", "Sugar Syrup"}) {
        EXPECT_FALSE(MatchesSearch(table, name, "citron")) << name;
    }
    // Every word of the search must be found, in any case and not necessarily side by side.
    // Cointreau holds neither word itself, but its family Liqueur d'orange holds both. In the same
    // way "jus vert" finds Jus de citron vert across the words between, while "jus jaune" fails on
    // its second word alone.
    EXPECT_TRUE(MatchesSearch(table, "Cointreau", "liqueur ORANGE"));
    EXPECT_TRUE(MatchesSearch(table, "Curacao", "ferrand"));  // an alias of the entry
    EXPECT_TRUE(MatchesSearch(table, "Lime Juice", "jus vert"));
    EXPECT_FALSE(MatchesSearch(table, "Lime Juice", "jus jaune"));
    EXPECT_TRUE(MatchesSearch(table, "Crème de Mûre", "mure"));
    EXPECT_TRUE(MatchesSearch(table, "Old Tom Gin", "gin"));
    // A name the table does not know can still be found by its own words, and by nothing else.
    EXPECT_TRUE(MatchesSearch(table, "Unheard-of Elixir", "elixir"));
    EXPECT_FALSE(MatchesSearch(table, "Unheard-of Elixir", "gin"));
    // A search made of spaces holds no word to look for, so it excludes nothing and any name
    // passes.
    EXPECT_TRUE(MatchesSearch(table, "Anything", "  "));
}

TEST(ClassicPair, EitherOrderAndOnlyPairsOfTheTable) {
    const IngredientKnowledge& table = Table();
    EXPECT_TRUE(table.ClassicPair("Gin", "Vermouth rouge"));
    EXPECT_TRUE(table.ClassicPair("Vermouth rouge", "Gin"));
    EXPECT_TRUE(table.ClassicPair("Rhum", "Jus de citron vert"));
    EXPECT_FALSE(table.ClassicPair("Sauce Worcestershire", "Crème de violette"));
    // A lower bound and not an exact count, so that pairs can be added to the table without
    // touching the test, while a list that loaded only in part still fails.
    EXPECT_GE(table.Pairs().size(), 300u);
    const std::vector<std::string> families = table.Families();
    // Pairs are written with family names, so each side must be spelt exactly as a family of the
    // table. A pair with any other spelling could never be met by two ingredients.
    for (const auto& [a, b] : table.Pairs()) {
        EXPECT_TRUE(std::find(families.begin(), families.end(), a) != families.end()) << a;
        EXPECT_TRUE(std::find(families.begin(), families.end(), b) != families.end()) << b;
    }
}

// Every bad line must stop the reading with an exception whose text a person can use to find it.
// The cases give only a part of the message, so the wording around it may change, but the line
// number and the quoted value may not.
TEST(FromText, BadLinesAreToldByFileAndLine) {
    const std::string header = "nom\tfamille\ttype\tdegre\talias\n";
    const std::string pairs = "famille\tfamille\n";
    const struct {
        std::string table;
        std::string pairings;
        std::string message;
    } cases[] = {
        {"name\tfamily\n", pairs, "ingredients.tsv, ligne 1 : l'en-tête attendu"},
        {header + "Gin\tGin\tspirit\t40\n", pairs, "ingredients.tsv, ligne 2 : la ligne doit avoir 5 champs"},
        {header + "Gin\tGin\tbooze\t40\tGin\n", pairs, "ligne 2 : « booze » n'est pas un type"},
        {header + "Gin\tGin\tspirit\t40,5\tGin\n", pairs, "ligne 2 : « 40,5 » n'est pas un degré"},
        {header + "Gin\tGin\tspirit\t140\tGin\n", pairs, "ligne 2 : « 140 » n'est pas un degré"},
        {header + "# a comment\nGin\tGin\tspirit\t40\tGenever\nGenièvre\tGin\tspirit\t38\tGENEVER\n", pairs,
         "ingredients.tsv, ligne 4 : l'alias « GENEVER » est déjà celui de « Gin » (ligne 3)"},
        {header + "Gin\tGin\tspirit\t40\tThe|\n", pairs, "ligne 2 : un alias est vide"},
        {header + "Gin\tGin\tspirit\t40\tGin\n", "famille\tfamille\nGin\tRhum\n",
         "pairings.tsv, ligne 2 : « Rhum » n'est la famille d'aucun ingrédient"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The line after the call is reached only if the text was accepted, which is the failure.
        // An exception of a type not derived from std::runtime_error is not caught here and fails
        // the test through the framework.
        try {
            IngredientKnowledge::FromText(c.table, c.pairings);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // The first ingredient line ends with CR LF and the second with LF, and both must be read.
    // Were the CR kept, the last alias would be "Dry Gin" with a stray character, and the
    // comparison of aliases below would fail.
    const IngredientKnowledge small = IngredientKnowledge::FromText(
        header + "Gin\tGin\tspirit\t40\tGenever|Dry Gin\r\nRhum\tRhum\tspirit\t40\tRum\n",
        "famille\tfamille\nGin\tRhum\n");
    ASSERT_EQ(small.Entries().size(), 2u);
    EXPECT_EQ(small.Entries()[0].aliases, (std::vector<std::string>{"Genever", "Dry Gin"}));
    // Joins two rules on a table small enough to follow by eye: "Fresh" is ignored and the plural
    // Rums is taken as Rum, the only alias of the entry whose French name is Rhum.
    EXPECT_EQ(small.Match("Fresh Rums")->frenchName, "Rhum");
    // The text gives the pair as Gin then Rhum, and asking in the opposite order must find it too.
    EXPECT_TRUE(small.ClassicPair("Rhum", "Gin"));
}
