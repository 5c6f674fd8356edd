/*
 * Pins down the order in which ingredient and cocktail names are listed, and the conversion
 * between Windows-1252 bytes and UTF-8. The order tests pass names through CatalogueOrder or
 * BookOrder, which fill a fresh container in the given sequence and return its names. The two
 * containers settle names that differ only in case by different rules, hence the two helpers. One
 * test changes ICU's process-wide default locale and relies on DefaultLocaleGuard to put it back.
 * The conversion tests take ICU's own converter as their reference.
 */
#include "BookFixtures.h"

#include "book/Collation.h"
#include "book/Windows1252.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

namespace {

// Restores ICU's default locale at the end of a scope.
class DefaultLocaleGuard {
public:
    DefaultLocaleGuard() : saved_(icu::Locale::getDefault()) {}
    ~DefaultLocaleGuard() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }
    // A copy would restore the locale a second time, at the end of its own scope.
    DefaultLocaleGuard(const DefaultLocaleGuard&) = delete;
    DefaultLocaleGuard& operator=(const DefaultLocaleGuard&) = delete;

private:
    icu::Locale saved_;
};

// The sequence of names is part of the input: names that compare equal come out in the order they
// were added.
std::vector<std::string> CatalogueOrder(const std::vector<std::string>& names, const std::string& locale) {
    IngredientCatalogue catalogue(locale);
    for (const std::string& name : names) {
        Ingredient ingredient;
        ingredient.Nom = name;
        catalogue.Add(ingredient);
    }
    return CatalogueNames(catalogue);
}

std::vector<std::string> BookOrder(const std::vector<std::string>& names, const std::string& locale) {
    CocktailBook book(locale);
    for (const std::string& name : names) {
        book.Add(name, Cocktail{});
    }
    return BookNames(book);
}

} // namespace

TEST(Collation, CatalogueIgnoresCaseAndKeepsTheFirstComerFirst) {
    EXPECT_EQ(CatalogueOrder({"Citron", "Cidre", "citronnelle", "citron", "CITRON", "Cassis"}, kTestLocale),
              (std::vector<std::string>{"Cassis", "Cidre", "Citron", "citron", "CITRON", "citronnelle"}));
    // The same pair added the other way round comes out the other way round, so arrival decides
    // and not case.
    EXPECT_EQ(CatalogueOrder({"citron", "Citron"}, kTestLocale),
              (std::vector<std::string>{"citron", "Citron"}));
}

// Letters that are also hex digits are written as escapes, since "\xC9c" would be read as one
// overlong escape. "Œuf" lands between "Fraise" and "Orgeat" because OE comes before OR.
TEST(Collation, AccentedLettersSortWithTheirBaseLetter) {
    // "Éclat", "écorce" and "Œuf" in Windows-1252; "Œ" sorts as "OE".
    EXPECT_EQ(CatalogueOrder({"Zeste", "\xC9\x63lat", "Fraise", "Eau", "Estragon", "\xE9\x63orce", "Orgeat",
                              "\x8C\x75\x66"},
                             kTestLocale),
              (std::vector<std::string>{"Eau", "\xC9\x63lat", "\xE9\x63orce", "Estragon", "Fraise",
                                        "\x8C\x75\x66", "Orgeat", "Zeste"}));
}

TEST(Collation, BookPutsLowerCaseJustBeforeUpperCase) {
    // Case only breaks ties between equal words: "Mojitos" still follows "MOJITO", and the three
    // spellings stay separate entries whatever order they arrive in.
    EXPECT_EQ(BookOrder({"Mojito", "Negroni", "mojito", "Margarita", "MOJITO", "Mojitos"}, kTestLocale),
              (std::vector<std::string>{"Margarita", "mojito", "Mojito", "MOJITO", "Mojitos", "Negroni"}));
    // By byte value 0xC9 would put "Été" after "Zombie"; here the accent only places it after the
    // unaccented spellings.
    EXPECT_EQ(BookOrder({"\xC9t\xE9", "Zombie", "Eau de vie", "ete", "Ete"}, kTestLocale),
              (std::vector<std::string>{"Eau de vie", "ete", "Ete", "\xC9t\xE9", "Zombie"}));
}

// The C and POSIX locales name no collation; their ICU form sorts every capital before every small
// letter, which would part "citron" from "Citron". The root collation is used instead.
TEST(Collation, PosixLocaleFallsBackToTheRootCollation) {
    // Declared before the default changes, so that a failed ASSERT, which returns early, still
    // restores it.
    const DefaultLocaleGuard guard;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(DefaultCollationLocale(), "root");
    // Plain byte order would give Citron, Zeste, banane, citron.
    EXPECT_EQ(CatalogueOrder({"citron", "Zeste", "Citron", "banane"}, {}),
              (std::vector<std::string>{"banane", "citron", "Citron", "Zeste"}));
    EXPECT_EQ(BookOrder({"Mojito", "Zombie", "mojito", "alexander"}, {}),
              (std::vector<std::string>{"alexander", "mojito", "Mojito", "Zombie"}));

    icu::Locale::setDefault(icu::Locale("fr_FR"), status);
    EXPECT_EQ(DefaultCollationLocale(), "fr_FR");
}

TEST(Collation, UnknownLocaleStillOrdersByWords) {
    EXPECT_EQ(CatalogueOrder({"citron", "Zeste", "Citron", "banane"}, "xx_YY"),
              (std::vector<std::string>{"banane", "citron", "Citron", "Zeste"}));
}

// The hand-made table agrees with ICU's windows-1252 converter on every byte it defines, and every one
// of the 256 bytes survives the trip through UTF-8.
TEST(Windows1252, AgreesWithIcuAndRoundTripsEveryByte) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (int b = 0; b < 256; ++b) {
        // Built with an explicit length, so byte 0 gives a string of one character and not an
        // empty one.
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Windows1252ToUtf8(byte);
        EXPECT_EQ(Utf8ToWindows1252(utf8), byte) << b;

        // Room for more than one unit, so that a longer result shows up in length.
        UChar unit[4];
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, unit, 4, byte.data(), 1, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << b;
        ASSERT_EQ(length, 1) << b;
        // ICU gives a substitute for the five bytes the code page leaves undefined.
        if (unit[0] != 0xFFFD && unit[0] != 0x1A) {
            // Brought to UTF-16 so that both sides are compared as a single code unit.
            const icu::UnicodeString ours = icu::UnicodeString::fromUTF8(utf8);
            ASSERT_EQ(ours.length(), 1) << b;
            EXPECT_EQ(ours.charAt(0), unit[0]) << "byte " << b;
        }
    }
    ucnv_close(converter);
    EXPECT_EQ(Windows1252ToUtf8("\x80\x9C\xE9"), "\u20AC\u0153\u00E9");
}

TEST(Windows1252, RefusesWhatItCannotHold) {
    EXPECT_EQ(Utf8ToWindows1252("Cr\u00E8me \u20AC"), std::string("Cr\xE8me \x80"));
    EXPECT_EQ(Utf8ToWindows1252("\u0100"), std::nullopt);
    EXPECT_EQ(Utf8ToWindows1252("\U0001F378"), std::nullopt);
    EXPECT_EQ(Utf8ToWindows1252("\xC3"), std::nullopt);
    EXPECT_EQ(Utf8ToWindows1252("\xC3\x28"), std::nullopt);
    // An overlong form: its bits would decode to 0x69, the letter i, which UTF-8 allows only as
    // one byte.
    EXPECT_EQ(Utf8ToWindows1252("\xC1\xA9"), std::nullopt);
    EXPECT_EQ(Utf8ToWindows1252("\xFF"), std::nullopt);
    // Empty input is a success with an empty result, distinct from the nullopt of a refusal.
    EXPECT_EQ(Utf8ToWindows1252(""), std::string());
}
