/*
 * Checks how a cocktail book and an ingredient catalogue become rows of floats to learn from,
 * which sizes and divisors follow from the kind of training, and which books are refused. The set
 * tests fill a small book, hand it to BuildTrainingSet with one shared catalogue of three
 * ingredients and compare the rows, mostly bit for bit. The last test goes a step further and
 * trains two networks from equally seeded generators, one with a cocktail masked out and one whose
 * book never held it.
 */
#include "learning/TrainingSet.h"
#include "learning/Fractions.h"
#include "learning/TrainingKind.h"
#include "learning/TrainingRun.h"

#include "LearningFixtures.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Citron, Gin and Tonic stand at positions 0, 1 and 2.
IngredientCatalogue ThreeIngredients() {
    // The list order differs from the resulting positions: ids 1, 2 and 3 end at 0, 1 and 2, so a
    // row filled by id or by list order would not match the tests below.
    return MakeCatalogue({{"Tonic", 3}, {"Citron", 1}, {"Gin", 2}});
}

// Compares as raw bits, so that -0 does not pass for an expected +0; r must be below set.rows.
std::vector<uint32_t> RowBits(const TrainingSet& set, std::size_t r) {
    std::vector<uint32_t> bits;
    for (std::size_t i = 0; i < set.inputs; ++i) {
        bits.push_back(Bits(set.Input(r)[i]));
    }
    return bits;
}

} // namespace

TEST(TrainingSet, RowsFollowBookOrderWithSharesAtCataloguePositions) {
    const IngredientCatalogue catalogue = ThreeIngredients();
    CocktailBook book;
    // Id 2 is written before id 1, yet the row has 30 at position 0 and 50 at position 1. Id 3 has
    // no line, so position 2 stays 0.
    book.Add("Sour", MakeCocktail({{2, 50}, {1, 30}}, 0.4f));
    book.Add("Gin tonic", MakeCocktail({{2, 40}, {3, 60}}, 0.8f));
    const TrainingSet set = BuildTrainingSet(TrainingKind::Rating, catalogue, book);
    // ASSERT rather than EXPECT: with other sizes the reads below could run past the set.
    ASSERT_EQ(set.rows, 2u);
    ASSERT_EQ(set.inputs, 3u);
    ASSERT_EQ(set.targets, 1u);
    // "Gin tonic" comes first in the book.
    EXPECT_EQ(RowBits(set, 0),
              (std::vector<uint32_t>{Bits(0.0f), Bits(Hundredths(40)), Bits(Hundredths(60))}));
    EXPECT_EQ(RowBits(set, 1),
              (std::vector<uint32_t>{Bits(Hundredths(30)), Bits(Hundredths(50)), Bits(0.0f)}));
    EXPECT_EQ(Bits(set.Target(0)[0]), Bits(0.8f));
    EXPECT_EQ(Bits(set.Target(1)[0]), Bits(0.4f));
}

TEST(TrainingSet, LaterLineOfTheSameIngredientWinsAndUnknownIdsAreSkipped) {
    const IngredientCatalogue catalogue = ThreeIngredients();
    CocktailBook book;
    // Id 2 has two lines, and the later 25 replaces the 40 instead of adding up to 65. Id 9 is not
    // in the catalogue, so its 70 lands nowhere.
    book.Add("Double gin", MakeCocktail({{2, 40}, {9, 70}, {3, 60}, {2, 25}}, 0.6f));
    book.Add("Vide", MakeCocktail({}, 0.1f));
    const TrainingSet set = BuildTrainingSet(TrainingKind::Rating, catalogue, book);
    EXPECT_EQ(RowBits(set, 0),
              (std::vector<uint32_t>{Bits(0.0f), Bits(Hundredths(25)), Bits(Hundredths(60))}));
    // A cocktail without lines gives an all-zero row.
    EXPECT_EQ(RowBits(set, 1), (std::vector<uint32_t>{Bits(0.0f), Bits(0.0f), Bits(0.0f)}));
}

TEST(TrainingSet, TasteTargetsFollowTheCriteriaOrder) {
    const IngredientCatalogue catalogue = ThreeIngredients();
    CocktailBook book;
    // The rating 0.9 must not turn up among the targets. The five criteria values all differ, so a
    // swapped pair would show.
    book.Add("Sour", MakeCocktail({{1, 100}}, 0.9f, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    const TrainingSet set = BuildTrainingSet(TrainingKind::Taste, catalogue, book);
    ASSERT_EQ(set.targets, 5u);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Bits(set.Target(0)[i]), Bits(expected[i])) << i;
    }
}

TEST(TrainingKind, SizesAndDivisors) {
    // The middle layer is 3 × 167 = 501 for a rating and 2 × 167 = 334 for a taste.
    EXPECT_EQ(TrainingLayerSizes(TrainingKind::Rating, 167), (std::array<uint16_t, 3>{167, 501, 1}));
    EXPECT_EQ(TrainingLayerSizes(TrainingKind::Taste, 167), (std::array<uint16_t, 3>{167, 334, 5}));
    // The divisor counts target values rather than cocktails: 90 × 1 = 90 and 90 × 5 = 450.
    EXPECT_EQ(PassMeanDivisor(TrainingKind::Rating, 90), 90u);
    EXPECT_EQ(PassMeanDivisor(TrainingKind::Taste, 90), 450u);
    EXPECT_EQ(TargetCount(TrainingKind::Rating), 1u);
    EXPECT_EQ(TargetCount(TrainingKind::Taste), 5u);
}

TEST(TrainingKind, RefusesEmptyBooksAndSizesBeyondSixteenBits) {
    struct Case {
        TrainingKind kind;
        std::size_t n;
        std::size_t b;
        bool refused;
    };
    // The limits come from the middle layer: 3 × 21845 = 65535 still fits sixteen bits and 3 ×
    // 21846 = 65538 does not, just as 2 × 32767 = 65534 fits and 2 × 32768 = 65536 does not. The
    // book itself may hold 65535 cocktails at most.
    const Case cases[] = {
        {TrainingKind::Rating, 3, 0, true},     {TrainingKind::Taste, 3, 0, true},
        {TrainingKind::Rating, 0, 1, false},    {TrainingKind::Rating, 21845, 1, false},
        {TrainingKind::Rating, 21846, 1, true}, {TrainingKind::Taste, 32767, 1, false},
        {TrainingKind::Taste, 32768, 1, true},  {TrainingKind::Rating, 3, 65535, false},
        {TrainingKind::Rating, 3, 65536, true},
    };
    for (const Case& c : cases) {
        const auto refusal = RefuseTraining(c.kind, c.n, c.b);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.n << " " << c.b;
        if (refusal) {
            EXPECT_FALSE(refusal->empty());
        }
    }
}

TEST(TrainingRun, PassCountIsTypedPlusOne) {
    EXPECT_EQ(PassCount(500), 501);
    EXPECT_EQ(PassCount(0), 1);
    // Negative counts are not clamped, so -1 gives no pass and -2 a negative count.
    EXPECT_EQ(PassCount(-1), 0);
    EXPECT_EQ(PassCount(-2), -1);
    // The sum wraps at the top of the range; a plain signed addition would be undefined there.
    EXPECT_EQ(PassCount(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::min());
}

TEST(TrainingSet, CocktailsLeftOutAreLearnedByNothingAndTheRestExactlyAsWithoutThem) {
    const IngredientCatalogue catalogue = ThreeIngredients();
    CocktailBook book;
    book.Add("Sour", MakeCocktail({{2, 50}, {1, 30}}, 0.4f));
    book.Add("Gin tonic", MakeCocktail({{2, 40}, {3, 60}}, 0.8f));
    book.Add("Tonic", MakeCocktail({{3, 100}}, 0.0f));
    CocktailBook without;
    without.Add("Sour", MakeCocktail({{2, 50}, {1, 30}}, 0.4f));
    without.Add("Gin tonic", MakeCocktail({{2, 40}, {3, 60}}, 0.8f));
    // "Tonic", at index 2, is left out.
    const LeftOut leftOut = {false, false, true};
    // One of three flags is set, so 3 - 1 = 2 are learned; an empty mask leaves nothing out.
    EXPECT_EQ(LearnedCount(3, leftOut), 2u);
    EXPECT_EQ(LearnedCount(3, {}), 3u);
    for (const TrainingKind kind : {TrainingKind::Rating, TrainingKind::Taste}) {
        const TrainingSet masked = BuildTrainingSet(kind, catalogue, book, leftOut);
        const TrainingSet plain = BuildTrainingSet(kind, catalogue, without);
        ASSERT_EQ(masked.rows, 2u);
        EXPECT_EQ(masked.inputValues, plain.inputValues);
        EXPECT_EQ(masked.targetValues, plain.targetValues);
        // Trained from the same weights, the two networks predict alike, bit for bit.
        RandomGenerator a;
        RandomGenerator b;
        // Without equal seeds the networks would start from different weights and the comparison
        // below would mean nothing.
        a.Reseed(7);
        b.Reseed(7);
        TrainedNetwork left = TrainNetwork(kind, catalogue, book, 20, a, leftOut);
        TrainedNetwork reference = TrainNetwork(kind, catalogue, without, 20, b);
        // Stops here if either training gave no network, since both are dereferenced below.
        ASSERT_TRUE(left.network && reference.network);
        std::vector<float> x(TargetCount(kind));
        std::vector<float> y(TargetCount(kind));
        const float inputs[3] = {0.0f, 1.0f, 0.0f};
        left.network->Propagate(inputs, x.data());
        reference.network->Propagate(inputs, y.data());
        for (std::size_t k = 0; k < x.size(); ++k) EXPECT_EQ(Bits(x[k]), Bits(y[k]));
    }
    // A book whose every cocktail is left out cannot be learned.
    RandomGenerator c;
    EXPECT_TRUE(TrainNetwork(TrainingKind::Rating, catalogue, book, 1, c, {true, true, true}).refusal.has_value());
}
