/*
 * Checks the exact bytes written for ingredients, cocktails, integers and ratings, and that
 * ratings are read back correctly. The C library serves as the reference: printf for writing and
 * strtof for reading. Both follow the process locale, so the rating comparisons first select the
 * "C" locale, while another test installs a French one to show that the data format does not
 * follow it. The Gimlet line and cocktail are the shared example.
 */
#include "BookFixtures.h"
#include "LocaleGuard.h"

#include "book/DataFormat.h"
#include "book/FieldText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

std::string Printf(const char* format, double value) {
    // The longest float text, that of the negative maximum, takes 47 characters: a sign, 39
    // digits, the point and 6 decimals.
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Rating(float value) {
    std::string out;
    AppendRating(out, value);
    return out;
}

// The name, the number of ingredients, an id and a share for each, then six ratings. Tabs separate
// the fields and CR LF ends the line.
const std::string kGimletLine = "Gimlet\t2\t1\t60\t2\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t"
                                "0.500000\r\n";

Cocktail Gimlet() {
    return MakeCocktail({{1, 60}, {2, 40}}, {0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
}

} // namespace

TEST(Format, CatalogueExampleIsTwentyBytesInCatalogueOrder) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 1}, {"Citron vert", 2}});
    const std::string bytes = FormatIngredients(catalogue);
    EXPECT_EQ(bytes, std::string("Citron vert\t2\tGin\t1\t"));
    // "Citron vert", its id and two tabs make 14 bytes; "Gin" with the same makes 6.
    EXPECT_EQ(bytes.size(), 20u);
}

TEST(Format, GimletLine) {
    EXPECT_EQ(FormatCocktailLine("Gimlet", Gimlet()), kGimletLine);
    CocktailBook book(kTestLocale);
    book.Add("Gimlet", Gimlet());
    EXPECT_EQ(FormatCocktails(book), kGimletLine);
}

TEST(Format, CocktailWithoutLinesAndBookInBookOrder) {
    CocktailBook book(kTestLocale);
    // With no ingredients the count 0 is followed directly by the ratings. Zombie is added first
    // but must be written second.
    book.Add("Zombie", MakeCocktail({}, {1.0f, 0, 0, 0, 0, 0.57f}));
    book.Add("Gimlet", Gimlet());
    EXPECT_EQ(FormatCocktails(book),
              kGimletLine + "Zombie\t0\t1.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.570000\r\n");
}

TEST(Format, EmptyCatalogueAndBookGiveEmptyFiles) {
    EXPECT_EQ(FormatIngredients(IngredientCatalogue(kTestLocale)), "");
    EXPECT_EQ(FormatCocktails(CocktailBook(kTestLocale)), "");
}

TEST(Format, IntegersAsPercentD) {
    // The smallest value is written as a subtraction because 2147483648 does not fit an int, and
    // the braced list needs a single type.
    for (const int32_t value : {0, 1, -1, 7, 10, 60, 100, 65535, -2147483647 - 1, 2147483647}) {
        std::string out;
        AppendInteger(out, value);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d", value);
        EXPECT_EQ(out, expected);
    }
}

// The writer must print each rating exactly as printf("%f", (double)rating) does in the "C" locale.
TEST(Format, RatingsMatchPrintfInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 0.5f,
                                 0.57f,
                                 0.8f,
                                 0.0000005f,
                                 0.0000015f,
                                 0.9999995f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    for (int p = 0; p <= 100; ++p) {
        values.push_back(static_cast<float>(p) / 100.0f);
    }
    // Every multiple of 2^-20 in [0, 1]: all the exact ties at the seventh decimal lie among them.
    for (int k = 0; k <= (1 << 20); ++k) {
        // Exact, since k needs at most 21 bits and a float holds 24.
        values.push_back(std::ldexp(static_cast<float>(k), -20));
    }
    // A fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937 random(20261222);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        values.push_back(unit(random));
        // Random bit patterns reach signs and magnitudes that the unit range does not; those that
        // form a NaN are skipped.
        const float any = std::bit_cast<float>(bits(random));
        if (!std::isnan(any)) {
            values.push_back(any);
        }
    }
    int mismatches = 0;
    for (const float value : values) {
        const std::string expected = Printf("%f", static_cast<double>(value));
        // The counter grows only on a mismatch. The first ten are printed and the rest only
        // counted, so a broken writer does not flood the log.
        if (Rating(value) != expected && ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << value << ": " << Rating(value) << " instead of " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// What the writer prints reads back as strtof reads it in the "C" locale: the correctly rounded float.
TEST(Format, RatingsReadAsStrtofReadsThem) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string text = Rating(unit(random));
        std::size_t pos = 0;
        // Outside the range of the ratings written here, so a reader that leaves the value unset
        // is caught.
        float read = -1.0f;
        ASSERT_EQ(ReadRating(text, pos, read), FieldRead::Ok) << text;
        EXPECT_EQ(pos, text.size());
        // The reference is the printed text and not the random value, because six decimals cannot
        // hold every float.
        const float expected = std::strtof(text.c_str(), nullptr);
        if (Bits(read) != Bits(expected) && ++mismatches <= 10) {
            ADD_FAILURE() << text << " read as " << std::hexfloat << read << " instead of " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Format, WritingAndReadingIgnoreTheCLocale) {
    const FrenchNumericLocale french;
    if (!french.Active()) {
        GTEST_SKIP() << "no French locale could be installed or built";
    }
    // Proves that the French locale is in force for the C library; otherwise the checks below
    // would show nothing.
    ASSERT_EQ(Printf("%f", 0.5), "0,500000");
    EXPECT_EQ(FormatCocktailLine("Gimlet", Gimlet()), kGimletLine);

    const CocktailsRead read = ParseCocktails(kGimletLine);
    EXPECT_TRUE(read.problems.empty());
    ASSERT_EQ(read.cocktails.size(), 1u);
    EXPECT_EQ(Bits(read.cocktails[0].cocktail.Note), Bits(0.8f));
    EXPECT_EQ(Bits(read.cocktails[0].cocktail.Longueur), Bits(0.5f));

    // A comma is no decimal separator in the data files, whatever the locale.
    const CocktailsRead comma = ParseCocktails("Gimlet\t0\t0,8\t0,5\t0,5\t0,5\t0,5\t0,5\r\n");
    EXPECT_TRUE(comma.cocktails.empty());
    // Six bad ratings on one line give one problem, and the whole cocktail is left out.
    EXPECT_EQ(comma.problems.size(), 1u);
}
