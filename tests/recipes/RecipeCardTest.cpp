/*
 * A cocktail's percentage shares become a card to pour from: volumes scaled by glass size and
 * servings, rounded to bar measures, with dashes for a little bitters and a carbonated line moved
 * last as a top-up. The same fixture rows supply kinds and strengths, from which the card works
 * out alcohol content and standard drinks. Ratings are carried over from the cocktail, and
 * predictions appear only when a scorer is passed. The last test checks the whole card as text.
 */
#include "recipes/RecipeCard.h"

#include "BookRecords.h"
#include "RecipeFixtures.h"

#include <gtest/gtest.h>

namespace {

// A strength of nullopt differs from 0: for citrus it counts as no alcohol, while for the liqueur
// of kind Other it makes the strength of the whole drink unknown.
const std::vector<FactRow> kRows = {
    {"Gin", 1, IngredientKind::Spirit, 40, "Gin", "Gin"},
    {"Tonic", 2, IngredientKind::Carbonated, 0, "Tonic", "Tonic"},
    {"Angostura", 3, IngredientKind::Bitters, 44.7, "Amer aromatique", "Angostura"},
    {"Lime juice", 4, IngredientKind::Citrus, std::nullopt, "Citron vert", "Jus de citron vert"},
    {"Mystery liqueur", 5, IngredientKind::Other, std::nullopt, "", ""},
    {"Sugar syrup", 6, IngredientKind::Sweetener, 0, "Sirop de sucre", "Sirop de sucre"},
};

// A scorer that predicts the share of the first line.
class FirstShareScorer : public MixScorer {
public:
    // Needs a mix with at least one line, since front() on an empty one is undefined. A first
    // share of 60 gives a rating of 0.6.
    MixPrediction Predict(const Mix& mix) const override {
        MixPrediction prediction;
        prediction.rating = static_cast<float>(mix.front().share) / 100.0f;
        return prediction;
    }
};

// Comparing the whole list checks the order and the number of lines as well as their wording.
std::vector<std::string> Texts(const RecipeCard& card) {
    std::vector<std::string> texts;
    for (const CardLine& line : card.lines) texts.push_back(line.text);
    return texts;
}

TEST(RecipeCard, VolumesForServingsAndUnitsWithTheBarsMeasures) {
    const FactCatalogue made = MakeFactCatalogue(kRows);
    // Tonic first in the book, poured last; 1 % of bitters is dashes; 1 % syrup still a measure.
    const Cocktail cocktail = MakeCocktail({{2, 49}, {1, 49}, {3, 1}, {6, 1}}, {0.7f});
    RecipeNote note;
    note.volume = 200;
    note.method = Method::Built;
    note.glass = "Highball";
    struct CardCase {
        int servings;
        CardUnit unit;
        std::vector<std::string> texts;
    };
    // For one serving of 200 ml, gin is 98 ml, shown as 100 ml, 10 cl or 3 ¼ oz, and syrup is 2
    // ml, raised to the smallest measure of each unit. Three servings make 294 ml of gin, shown as
    // 29,5 cl, and 6 ml of syrup, shown as 0,5 cl.
    const std::vector<CardCase> cases = {
        {1, CardUnit::Ml,
         {"100 ml Gin", "2 traits Angostura", "5 ml Sugar syrup", "compléter avec Tonic (environ 100 ml)"}},
        {1, CardUnit::Cl,
         {"10 cl Gin", "2 traits Angostura", "0,5 cl Sugar syrup", "compléter avec Tonic (environ 10 cl)"}},
        {1, CardUnit::Oz,
         {"3 ¼ oz Gin", "2 traits Angostura", "¼ oz Sugar syrup", "compléter avec Tonic (environ 3 ¼ oz)"}},
        {3, CardUnit::Cl,
         {"29,5 cl Gin", "6 traits Angostura", "0,5 cl Sugar syrup", "compléter avec Tonic (environ 29,5 cl)"}},
        // Servings are kept between 1 and 50.
        {0, CardUnit::Ml,
         {"100 ml Gin", "2 traits Angostura", "5 ml Sugar syrup", "compléter avec Tonic (environ 100 ml)"}},
    };
    for (const CardCase& c : cases) {
        const RecipeCard card = MakeCard("G&T", cocktail, note, made.catalogue, made.facts, c.servings, c.unit);
        EXPECT_EQ(Texts(card), c.texts);
        EXPECT_EQ(card.method, "Directement dans le verre");
        EXPECT_EQ(card.glass, "Highball");
    }
    // 80 servings are cut to 50, so gin is 50 × 98 = 4900 ml and the bitters come to 100 dashes.
    const RecipeCard many = MakeCard("G&T", cocktail, note, made.catalogue, made.facts, 80, CardUnit::Ml);
    EXPECT_EQ(many.servings, kMostServings);
    EXPECT_EQ(many.lines[0].amount, 4900);
    EXPECT_EQ(many.lines[1].amount, 100);
    // The unit field stays singular even for 100 dashes; the plural appears in the line's text.
    EXPECT_EQ(many.lines[1].unit, "trait");
    const RecipeCard one = MakeCard("G&T", cocktail, note, made.catalogue, made.facts, 1, CardUnit::Ml);
    EXPECT_EQ(one.lines[1].text, "2 traits Angostura");
    EXPECT_TRUE(one.lines[3].topUp);
    // The ml field keeps the exact volume, although the text of this line says 100 ml.
    EXPECT_DOUBLE_EQ(one.lines[0].ml, 98.0);
}

TEST(RecipeCard, ADashStaysADashAndNothingVanishes) {
    const FactCatalogue made = MakeFactCatalogue(kRows);
    RecipeNote note;
    note.volume = 60;
    // 1 % of 60 ml of bitters is 0.6 ml: one dash, never none; 1 % of syrup is the smallest measure.
    const Cocktail cocktail = MakeCocktail({{1, 98}, {3, 1}, {6, 1}}, {});
    for (const CardUnit unit : {CardUnit::Ml, CardUnit::Cl, CardUnit::Oz}) {
        const RecipeCard card = MakeCard("x", cocktail, note, made.catalogue, made.facts, 1, unit);
        ASSERT_EQ(card.lines.size(), 3u);
        EXPECT_EQ(card.lines[1].text, "1 trait Angostura");
        // Only the sign is checked, because the smallest measure differs between the units.
        EXPECT_GT(card.lines[2].amount, 0);
    }
    // Bitters above 1.5 % of the drink are a measure like any other.
    const Cocktail bitter = MakeCocktail({{1, 80}, {3, 20}}, {});
    // 20 % of 60 ml is 12 ml, which rounds to 10 ml.
    const RecipeCard card = MakeCard("x", bitter, note, made.catalogue, made.facts, 1, CardUnit::Ml);
    EXPECT_EQ(card.lines[1].text, "10 ml Angostura");
}

TEST(RecipeCard, StrengthAndStandardDrinksFromTheIngredientsStrengths) {
    const FactCatalogue made = MakeFactCatalogue(kRows);
    RecipeNote note;
    note.volume = 100;
    // 50 % gin at 40 %, lime juice of unknown strength (none), 50 % tonic: 20 % vol.
    const Cocktail cocktail = MakeCocktail({{1, 50}, {4, 25}, {2, 25}}, {});
    // Two servings double the alcohol but leave the percentage as it is.
    const RecipeCard card = MakeCard("x", cocktail, note, made.catalogue, made.facts, 2, CardUnit::Ml);
    ASSERT_TRUE(card.abv.has_value());
    EXPECT_DOUBLE_EQ(*card.abv, 20.0);
    // 200 ml at 20 %: 40 ml of alcohol, 31.56 g, 3.156 standard drinks.
    EXPECT_DOUBLE_EQ(*card.standardDrinks, 200 * 0.20 * 0.789 / 10);
    // A line of unknown kind and strength leaves the strength unknown rather than wrong.
    const Cocktail unknown = MakeCocktail({{1, 50}, {5, 50}}, {});
    EXPECT_FALSE(MakeCard("x", unknown, note, made.catalogue, made.facts, 1, CardUnit::Ml).abv.has_value());
    // Without any facts: no strength, every line a measure.
    const RecipeCard bare = MakeCard("x", cocktail, note, made.catalogue, CatalogueFacts{}, 1, CardUnit::Ml);
    EXPECT_FALSE(bare.abv.has_value());
    // With no facts, tonic is not known to be carbonated, so it keeps its place and its plain 25
    // ml instead of becoming a top-up.
    EXPECT_EQ(bare.lines.back().text, "25 ml Tonic");
}

TEST(RecipeCard, RatingsAsGivenAndAsPredicted) {
    const FactCatalogue made = MakeFactCatalogue(kRows);
    const Cocktail cocktail = MakeCocktail({{1, 60}, {6, 40}}, {0.9f, 0.1f});
    const FirstShareScorer scorer;
    const RecipeCard card =
        MakeCard("x", cocktail, RecipeNote{}, made.catalogue, made.facts, 1, CardUnit::Ml, &scorer);
    EXPECT_EQ(card.rated.Note, 0.9f);
    ASSERT_TRUE(card.predicted.has_value());
    // Exact equality holds because 60 / 100 in float rounds to the same value as the literal 0.6f.
    EXPECT_EQ(card.predicted->rating, 0.6f);
    // The scorer argument may be left out; the card then has no prediction at all, rather than one
    // of 0.
    EXPECT_FALSE(MakeCard("x", cocktail, RecipeNote{}, made.catalogue, made.facts, 1, CardUnit::Ml)
                     .predicted.has_value());
}

TEST(RecipeCard, TextForTheClipboard) {
    const FactCatalogue made = MakeFactCatalogue(kRows);
    const Cocktail cocktail = MakeCocktail({{1, 50}, {4, 25}, {6, 25}}, {});
    RecipeNote note;
    note.method = Method::Shaken;
    note.glass = "Coupe";
    note.garnish = "Zeste";
    const RecipeCard card = MakeCard("Gimlet", cocktail, note, made.catalogue, made.facts, 2, CardUnit::Cl);
    // The note sets no volume, so the default of 90 ml applies: two glasses make 18 cl, half of it
    // gin. At 20 % that is 36 ml of alcohol, or 28.4 g, hence 2,8 standard drinks. Decimals are
    // written with a comma.
    EXPECT_EQ(CardText(card), "Gimlet\n2 verres (18 cl)\n\n- 9 cl Gin\n- 4,5 cl Lime juice\n- 4,5 cl Sugar syrup\n\n"
                              "Méthode : Au shaker\nVerre : Coupe\nDécoration : Zeste\n"
                              "Degré : 20,0 % vol, 2,8 verres standard\n");
    // Quarters of an ounce are written as fraction characters, and a whole amount carries no
    // fraction.
    EXPECT_EQ(FormatAmount(1.75, CardUnit::Oz), "1 ¾ oz");
    EXPECT_EQ(FormatAmount(2, CardUnit::Oz), "2 oz");
}

} // namespace
