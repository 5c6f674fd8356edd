// Recipes with measures: the lines read as shares of the drink, what goes to the garnish, the entries
// for recettes.json, and the lines read on the sample's source file and on collections of others.
#include "exchange/RecipeCsv.h"
#include "exchange/Formats.h"

#include "BookRecords.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace fs = std::filesystem;

namespace {

const fs::path kIbaSource = fs::path(CALVORA_EXAMPLES_DIR) / "iba" / "source-iba-cocktails-ingredients-web.csv";
const fs::path kData = fs::path(CALVORA_EXCHANGE_TEST_DATA);

const ImportedCocktail& Named(const RecipeImportRead& read, const std::string& name, std::size_t* index = nullptr) {
    for (std::size_t i = 0; i < read.book.cocktails.size(); ++i) {
        if (read.book.cocktails[i].name == name) {
            if (index) *index = i;
            return read.book.cocktails[i];
        }
    }
    throw std::runtime_error("no cocktail " + name);
}

std::vector<std::pair<std::string, int32_t>> Lines(const RecipeImportRead& read, const ImportedCocktail& cocktail) {
    std::vector<std::pair<std::string, int32_t>> lines;
    for (const ImportedLine& line : cocktail.lines) lines.emplace_back(read.book.ingredients[line.ingredient].name, line.share);
    return lines;
}

using LineList = std::vector<std::pair<std::string, int32_t>>;

TEST(RecipeCsv, MeasuresBecomeSharesAndTheVolumeAndTheRestGoesToTheGarnish) {
    const std::string csv =
        "Cocktail,Ingredient,Measure,Glass,Method,Garnish,Category,Notes\r\n"
        "Sour,Bourbon,1 1/2 oz,Old fashioned,Shaken,Cherry,Classic,Dry shake first\r\n"
        "Sour,Lemon juice,\xC2\xBE oz,,,,,\r\n"
        "Highball,Scotch,5 cl,Highball,Built,,Long,\r\n"
        "Sour,Simple syrup,1/2 oz,,,,,\r\n"
        "Sour,Angostura,1-2 dashes,,,,,\r\n"
        "Sour,Lemon twist,1,,,,,\r\n"
        "Highball,Soda water,top up,,,,,\r\n"
        // The same ingredient twice adds up.
        "Highball,Scotch,1 cl,,,,,\r\n"
        // A name written with a combining accent (e and U+0300) is composed for the data files.
        "Cre\xCC\x80me,Cre\xCC\x80me de cassis,2 cl,,M\xC3\xA9lang\xC3\xA9,,,\r\n";
    const RecipeImportRead read = ReadRecipeCsv(csv, "mes-recettes.csv");
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->reason;
    ASSERT_EQ(read.book.cocktails.size(), 3u);
    std::size_t sourIndex = 0;
    const ImportedCocktail& sour = Named(read, "Sour", &sourIndex);
    // 44.36 + 22.18 + 14.79 + 1.5 ml: 53.56, 26.78, 17.85, 1.81 percent; the three points left go to the
    // largest remainders (.85, .81, .78), not to the largest shares.
    EXPECT_EQ(Lines(read, sour), (LineList{{"Bourbon", 53}, {"Lemon juice", 27}, {"Simple syrup", 18}, {"Angostura", 2}}));
    EXPECT_EQ(sour.ratings, DefaultRatings());
    const RecipeNote& note = read.notes[sourIndex];
    EXPECT_DOUBLE_EQ(note.volume, 82.8);
    EXPECT_EQ(note.glass, "Old fashioned");
    EXPECT_EQ(note.method, Method::Shaken);
    EXPECT_EQ(note.garnish, "Cherry, 1 Lemon twist");
    EXPECT_EQ(note.tags, std::vector<std::string>{"Classic"});
    EXPECT_EQ(note.notes, "Dry shake first");
    EXPECT_EQ(note.source, "mes-recettes.csv");
    EXPECT_TRUE(note.toRate);
    std::size_t highballIndex = 0;
    const ImportedCocktail& highball = Named(read, "Highball", &highballIndex);
    // 60 ml of Scotch, the soda counted as 60 ml.
    EXPECT_EQ(Lines(read, highball), (LineList{{"Scotch", 50}, {"Soda water", 50}}));
    EXPECT_DOUBLE_EQ(read.notes[highballIndex].volume, 120);
    std::size_t cremeIndex = 0;
    Named(read, "Cr\xE8me", &cremeIndex);
    EXPECT_EQ(read.notes[cremeIndex].method, Method::Stirred);
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0], "\xC2\xAB Sour \xC2\xBB : \xC2\xAB 1 Lemon twist \xC2\xBB sans mesure lisible, mis en "
                                "d\xC3\xA9" "coration");
    EXPECT_EQ(read.counts.lines, 9u);
    EXPECT_EQ(read.counts.read, 8u);
    EXPECT_EQ(read.counts.unread.at("1"), 1u);
}

TEST(RecipeCsv, QuantityAndUnitColumnsAndRefusals) {
    const RecipeImportRead read = ReadRecipeCsv(
        "name,quantity,unit,ingredient\n"
        "Flip,1,piece,Egg white\nFlip,45,ml,Cognac\nFlip,NA,NA,Nutmeg\nFlip,few,drops,Vanilla\n", "");
    ASSERT_FALSE(read.refusal.has_value());
    ASSERT_EQ(read.book.cocktails.size(), 1u);
    // 30 ml of egg white, 45 ml of cognac, 3 drops (0.15 ml) kept as 1 %.
    EXPECT_EQ(Lines(read, read.book.cocktails[0]), (LineList{{"Egg white", 40}, {"Cognac", 59}, {"Vanilla", 1}}));
    EXPECT_EQ(read.notes[0].garnish, "Nutmeg");
    EXPECT_EQ(read.counts.empty, 1u);

    for (const std::string& bad : {std::string("name,ingredient\nA,B\n"), std::string("cocktail,measure\nA,1 oz\n"),
                                  std::string(""), std::string("name,ingredient,measure\n\"A,B,1 oz\n"),
                                  std::string("name,ingredient,measure\n\xE4\xB8\xAD,Gin,1 oz\n")}) {
        EXPECT_TRUE(ReadRecipeCsv(bad, "").refusal.has_value()) << bad;
    }
}

TEST(RecipeCsv, NewCocktailsGetTheirEntriesAndExistingEntriesStay) {
    const RecipeImportRead read =
        ReadRecipeCsv("name,ingredient,measure,glass\nA,Gin,2 oz,Coupe\nB,Gin,1 oz,Flute\n", "f.csv");
    ImportPlan plan;
    plan.cocktails.push_back({"A", {}});
    plan.cocktails.push_back({"B", {}});
    RecipeNotes notes;
    RecipeNote mine;
    mine.glass = "Verre \xE0 vin";
    notes.Set("B", mine);
    AddImportedNotes(plan, read, notes);
    EXPECT_EQ(notes.Of("A").glass, "Coupe");
    EXPECT_TRUE(notes.ToRate("A"));
    EXPECT_EQ(notes.Of("B"), mine);
    EXPECT_NE(DescribeRecipeLines(read).find("2 lignes lues sur 2 (100,0 %)"), std::string::npos);
}

// The share of lines read on real files: the sample's source (every line), a clean collection and a
// messy one written the way collections found elsewhere are (oz, cl, parts, shots, cups, "Juice of
// 1/2", empty measures).
TEST(RecipeCsv, LinesReadOnRealCollections) {
    struct FileCase {
        fs::path file;
        std::size_t lines;
        double least;
    };
    const std::vector<FileCase> cases = {
        {kIbaSource, 356, 1.0},
        {kData / "recipes-clean.csv", 79, 0.95},
        {kData / "recipes-messy.csv", 54, 0.75},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file.string());
        const RecipeImportRead read = ReadRecipeCsv(ReadBytes(c.file), c.file.filename().string());
        ASSERT_FALSE(read.refusal.has_value()) << read.refusal->reason;
        EXPECT_EQ(read.counts.lines, c.lines);
        EXPECT_GE(static_cast<double>(read.counts.read), c.least * static_cast<double>(c.lines));
        // Every cocktail with a line read adds up to 100.
        for (const ImportedCocktail& cocktail : read.book.cocktails) {
            if (cocktail.lines.empty()) continue;
            int32_t total = 0;
            for (const ImportedLine& line : cocktail.lines) {
                EXPECT_GT(line.share, 0);
                total += line.share;
            }
            EXPECT_EQ(total, 100) << cocktail.name;
        }
    }
}

// Every line of the sample's source is read, its counted pieces (limes, sugar cubes, mint, egg white,
// slices of ginger and chili) as rough volumes; the drinks whose pieces the sample book gave shares to get
// the sample's shares.
TEST(RecipeCsv, TheSampleSourceReadsEveryLineWithItsPieces) {
    const RecipeImportRead read = ReadRecipeCsv(ReadBytes(kIbaSource), kIbaSource.filename().string());
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->reason;
    EXPECT_EQ(read.counts.read, 356u);
    EXPECT_EQ(read.counts.lines, 356u);
    EXPECT_EQ(read.counts.empty, 0u);
    EXPECT_TRUE(read.counts.unread.empty());
    EXPECT_TRUE(read.messages.empty()) << read.messages.front();
    EXPECT_NE(DescribeRecipeLines(read).find("356 lignes lues sur 356 (100,0 %)"), std::string::npos);
    std::size_t caipirinha = 0;
    EXPECT_EQ(Lines(read, Named(read, "Caipirinha", &caipirinha)),
              (LineList{{"Cacha\xE7" "a", 67}, {"Lime cut into small wedges", 11}, {"White Cane Sugar", 22}}));
    EXPECT_EQ(Lines(read, Named(read, "Mojito")), (LineList{{"White Cuban Ron", 23}, {"Fresh Lime Juice", 10},
                                                            {"Mint Sprigs", 31}, {"White Cane Sugar", 5},
                                                            {"Soda Water", 31}}));
    EXPECT_EQ(Lines(read, Named(read, "Old Fashioned")),
              (LineList{{"Bourbon or Rye Whiskey", 74}, {"Sugar Cube", 16}, {"Angostura Bitters", 5}, {"Plain Water", 5}}));
    EXPECT_EQ(Lines(read, Named(read, "Mint Julep")),
              (LineList{{"Bourbon Whiskey", 52}, {"fresh Mint sprigs", 35}, {"Powdered Sugar", 4}, {"Water", 9}}));
    // Leaves are a fraction of a sprig: 7 of them, 14 ml of 173.5.
    std::size_t oldCuban = 0;
    EXPECT_EQ(Lines(read, Named(read, "Old Cuban", &oldCuban)).front(), (std::pair<std::string, int32_t>{"Mint Leaves", 8}));
    EXPECT_DOUBLE_EQ(read.notes[oldCuban].volume, 173.5);
    EXPECT_EQ(read.notes[caipirinha].garnish, "");
}

} // namespace
