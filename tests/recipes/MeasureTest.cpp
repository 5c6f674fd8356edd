#include "recipes/Measure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct MeasureCase {
    std::string text;
    // None: no measure can be read.
    std::optional<double> ml;
    bool dashes = false;
    bool topUp = false;
    bool parts = false;
};

constexpr double kOz = kMlPerOunce;

const std::vector<MeasureCase> kCases = {
    // Metric units, English and French, decimal points and commas.
    {"45 ml", 45},
    {"22.5 ml", 22.5},
    {"2 cl", 20},
    {"4,5 cl", 45},
    {"1 dl", 100},
    {"0.5 l", 500},
    {"3 centilitres", 30},
    {"60 millilitres", 60},
    {"1 1/2 cl", 15},
    // Ounces: whole, decimal, fractions, mixed numbers and the "½"-style characters.
    {"2 oz", 2 * kOz},
    {"1.5 oz", 1.5 * kOz},
    {"1 1/2 oz", 1.5 * kOz},
    {"3/4 oz", 0.75 * kOz},
    {"\xC2\xBE oz", 0.75 * kOz},
    {"1\xC2\xBD oz", 1.5 * kOz},
    {"1 \xC2\xBC fl oz", 1.25 * kOz},
    {"2 ounces", 2 * kOz},
    {"1 once", kOz},
    // Dashes, drops and pinches, with ranges and words.
    {"3 dashes", 3, true},
    {"1 dash", 1, true},
    {"Dash of Angostura Bitters", 1, true},
    {"A dash of Angostura bitters", 1, true},
    {"1-2 dashes", 1.5, true},
    {"2 - 3 dashes", 2.5, true},
    {"2 traits", 2, true},
    {"1 trait d'angostura", 1, true},
    {"1 \xC3\xA0 2 traits", 1.5, true},
    {"6 drops", 0.3, true},
    {"Few drops of Grand Marnier", 0.15, true},
    {"2 gouttes", 0.1, true},
    {"A pinch of Salt", 0.5, true},
    {"une pinc\xC3\xA9" "e de sel", 0.5, true},
    // Spoons.
    {"1 tsp", 5},
    {"2 teaspoons", 10},
    {"4 Teaspoons White Cane Sugar", 20},
    {"1 tbsp", 15},
    {"1 tblsp", 15},
    {"1 bottle", 750},
    {"1 Table Spoon Absinthe", 15},
    {"1 barspoon", 5},
    {"1/2 Bar Spoon Maraschino", 2.5},
    {"2 Bar Spoons Superfine Sugar", 10},
    {"1 cuill\xC3\xA8re \xC3\xA0 caf\xC3\xA9", 5},
    {"1 cuill\xC3\xA8re \xC3\xA0 soupe", 15},
    {"1 cuill\xC3\xA8re de bar", 5},
    // Splashes, parts, shots, cups.
    {"Splash of Soda water", 7.5},
    {"A splash of Soda Water", 7.5},
    {"2 parts", 60, false, false, true},
    {"1 part", 30, false, false, true},
    {"1/2 part", 15, false, false, true},
    {"2 mesures", 60, false, false, true},
    {"1 shot", 30},
    {"2 shots", 60},
    {"1 jigger", 45},
    {"1 cup", 240},
    {"1/2 cup", 120},
    {"2 tasses", 480},
    // The large measures of punches.
    {"1 pint", 473},
    {"1 quart black", 946},
    {"4 qt", 4 * 946},
    {"1/2 gal", 0.5 * 3785},
    {"2 gallons", 2 * 3785},
    {"4 fifth", 4 * 750},
    // Juices of citrus.
    {"Juice of 1/2", 15},
    {"Juice of 1 lime", 30},
    {"juice of half a lemon", 15},
    {"Jus de 1/2 citron", 15},
    {"jus d'un citron", 30},
    // Filling the glass.
    {"top up", 60, false, true},
    {"Top up with Prosecco", 60, false, true},
    {"Top with Cola", 60, false, true},
    {"Fill up with Cola", 60, false, true},
    {"fill", 60, false, true},
    {"1 top up", 60, false, true},
    {"compl\xC3\xA9ter avec de l'eau gazeuse", 60, false, true},
    {"Compl\xC3\xA9ter", 60, false, true},
    // What is no measure: garnishes, bare numbers, nothing.
    {"1 lemon twist", std::nullopt},
    {"1 sugar cube", std::nullopt},
    {"2", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"6 pcs Mint Sprigs", std::nullopt},
    {"Soda Water", std::nullopt},
    {"0 ml", std::nullopt},
    {"un zeste de citron", std::nullopt},
};

TEST(Measure, ReadsTheMeasuresOfWrittenRecipes) {
    ASSERT_GE(kCases.size(), 40u);
    for (const MeasureCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::optional<Measure> measure = ParseMeasure(c.text);
        if (!c.ml) {
            EXPECT_FALSE(measure.has_value());
            continue;
        }
        ASSERT_TRUE(measure.has_value());
        EXPECT_NEAR(measure->ml, *c.ml, 1e-9);
        EXPECT_EQ(measure->dashes, c.dashes);
        EXPECT_EQ(measure->kind == MeasureKind::TopUp, c.topUp);
        EXPECT_EQ(measure->parts, c.parts);
    }
}

struct PieceCase {
    std::string count;
    std::string what;
    // None: no piece to pour.
    std::optional<double> ml;
};

const std::vector<PieceCase> kPieceCases = {
    // The counted lines of the IBA list, quantity and unit columns: by what is counted.
    {"1 piece", "Lime cut into small wedges", 10},
    {"1 piece", "Sugar Cube", 10},
    {"4 piece", "fresh Mint sprigs", 40},
    {"6 piece", "Mint Sprigs", 60},
    {"6-8 piece", "Mint Leaves", 14},
    {"5-6 piece", "Mint Leaves", 11},
    {"1 piece", "Raw Egg White", 30},
    {"2-3 piece", "quarter size Sliced Fresh Ginger", 25},
    {"2 piece", "thin Slices Red Chili Pepper", 20},
    {"3 pieces", "Lime wedges", 15},
    // A piece of no known kind, said in pieces.
    {"2 pieces", "Pineapple chunks", 20},
    {"2 pcs", "Cherries", 20},
    // The same counts written in a measure column, English and French.
    {"6 pcs Mint Sprigs", "Mint", 60},
    {"1 sugar cube", "Sugar", 10},
    {"A sugar cube", "", 10},
    {"2 thin slices red chili pepper", "Chili", 20},
    {"8 leaves", "Mint", 16},
    {"8 feuilles de menthe", "Menthe", 16},
    {"1 brin de menthe", "Menthe", 10},
    {"2 morceaux de sucre", "Sucre", 20},
    {"1", "Egg yolk", 15},
    {"2", "Eggs", 100},
    {"1", "Blanc d'\xC5\x93uf", 30},
    // Garnishes, uncounted kinds and counts of nothing.
    {"1 lemon twist", "Lemon", std::nullopt},
    {"1", "Lemon twist", std::nullopt},
    {"1 piece", "Orange peel", std::nullopt},
    {"1 lime wedge", "Lime", std::nullopt},
    {"1 sliced", "Orange", std::nullopt},
    {"1", "Lime", std::nullopt},
    {"1", "Mint", std::nullopt},
    {"2 ice cubes", "Ice", std::nullopt},
    {"1", "Zeste", std::nullopt},
    {"", "Sugar cube", std::nullopt},
    {"Mint sprigs", "Mint", std::nullopt},
    {"0 piece", "Sugar cube", std::nullopt},
};

TEST(Measure, ReadsCountedPiecesAsRoughVolumes) {
    for (const PieceCase& c : kPieceCases) {
        SCOPED_TRACE(c.count + " / " + c.what);
        // Never a volume of its own: only what ParseMeasure leaves is read in pieces.
        EXPECT_FALSE(ParseMeasure(c.count).has_value());
        const std::optional<Measure> measure = ParsePieces(c.count, c.what);
        if (!c.ml) {
            EXPECT_FALSE(measure.has_value());
            continue;
        }
        ASSERT_TRUE(measure.has_value());
        EXPECT_NEAR(measure->ml, *c.ml, 1e-9);
        EXPECT_EQ(measure->kind, MeasureKind::Volume);
        EXPECT_FALSE(measure->dashes);
        EXPECT_FALSE(measure->parts);
    }
}

} // namespace
