#include "learning/Generation.h"
#include "learning/Fractions.h"

#include "LearningFixtures.h"
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Answers the given draws in order.
struct KnownDraws {
    std::deque<uint32_t> draws;
    uint32_t operator()() {
        const uint32_t d = draws.front();
        draws.pop_front();
        return d;
    }
};

Candidate Drawn(std::deque<uint32_t> draws, uint16_t size, uint16_t lines) {
    KnownDraws known{std::move(draws)};
    Candidate candidate;
    DrawCandidate(known, size, lines, candidate);
    EXPECT_TRUE(known.draws.empty());
    return candidate;
}

std::vector<int32_t> Percents(const std::vector<GeneratedRow>& rows) {
    std::vector<int32_t> percents;
    for (const GeneratedRow& row : rows) {
        percents.push_back(row.percent);
    }
    return percents;
}

// Citron 0 (Id 1), Gin 1 (Id 2), Tonic 2 (Id 3), Vodka 3 (Id 4), Whisky 4 (Id 5).
IngredientCatalogue FiveIngredients() {
    return MakeCatalogue({{"Whisky", 5}, {"Tonic", 3}, {"Citron", 1}, {"Vodka", 4}, {"Gin", 2}});
}

} // namespace

TEST(Generation, PositionsAreDrawnFirstThenSharesOfTheRemainingTenths) {
    // Each case: the draws, the lines, then the positions (draw mod 5) and the shares in tenths.
    struct Case {
        std::deque<uint32_t> draws;
        uint16_t lines;
        std::vector<uint16_t> positions;
        std::vector<int32_t> tenths;
    };
    const Case cases[] = {
        {{12, 5, 9, 7, 2}, 3, {2, 0, 4}, {7, 2, 1}},
        {{12, 5, 9, 17, 32}, 3, {2, 0, 4}, {7, 2, 1}},
        {{1, 1, 1, 10, 4}, 3, {1, 1, 1}, {0, 4, 6}},
        {{3}, 1, {3}, {10}},
        {{0, 1, 2, 3, 4, 5, 6, 9, 0, 0, 0, 0, 0}, 7, {0, 1, 2, 3, 4, 0, 1}, {9, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Candidate candidate = Drawn(c.draws, 5, c.lines);
        EXPECT_EQ(candidate.positions, c.positions);
        ASSERT_EQ(candidate.shares.size(), c.tenths.size());
        for (std::size_t j = 0; j < c.tenths.size(); ++j) {
            EXPECT_EQ(Bits(candidate.shares[j]), Bits(Tenths(c.tenths[j]))) << j;
        }
    }
}

TEST(Generation, RowsGiveWholePercentsAndLeaveOutLinesWithoutShare) {
    const IngredientCatalogue catalogue = FiveIngredients();
    // 7 then 2 of the remaining 3: 70 %, 20 %, 10 %.
    const std::vector<GeneratedRow> rows = GeneratedRows(Drawn({12, 5, 9, 7, 2}, 5, 3), catalogue);
    EXPECT_EQ(rows, (std::vector<GeneratedRow>{{"Tonic", 70, 3}, {"Citron", 20, 1}, {"Whisky", 10, 5}}));
    // A first share of 0 is not listed; an ingredient drawn twice stands on two rows.
    const std::vector<GeneratedRow> twice = GeneratedRows(Drawn({1, 1, 1, 10, 4}, 5, 3), catalogue);
    EXPECT_EQ(twice, (std::vector<GeneratedRow>{{"Gin", 40, 2}, {"Gin", 60, 2}}));
    // n = 1: all ten tenths.
    EXPECT_EQ(Percents(GeneratedRows(Drawn({3}, 5, 1), catalogue)), (std::vector<int32_t>{100}));
    // Seven and nine tenths.
    EXPECT_EQ(Percents(GeneratedRows(Drawn({0, 1, 7}, 5, 2), catalogue)), (std::vector<int32_t>{70, 30}));
    EXPECT_EQ(Percents(GeneratedRows(Drawn({0, 1, 9}, 5, 2), catalogue)), (std::vector<int32_t>{90, 10}));
}

TEST(Generation, VectorAddsTheSharesOfAPositionDrawnTwice) {
    const Candidate candidate = Drawn({1, 3, 1, 4, 3}, 5, 3);
    std::vector<float> vector(5, 9.0f);
    BuildCandidateVector(candidate, 5, vector.data());
    const float atOne = Tenths(4) + Tenths(3);
    EXPECT_EQ(Bits(vector[1]), Bits(atOne));
    EXPECT_EQ(Bits(vector[3]), Bits(Tenths(3)));
    for (const std::size_t p : {0u, 2u, 4u}) {
        EXPECT_EQ(Bits(vector[p]), Bits(0.0f)) << p;
    }
}

TEST(Generation, RatingGateComparesTheUnroundedProduct) {
    EXPECT_FALSE(PassesRatingGate(0, 0.0f));
    EXPECT_FALSE(PassesRatingGate(0, -0.25f));
    EXPECT_TRUE(PassesRatingGate(0, std::numeric_limits<float>::denorm_min()));
    EXPECT_FALSE(PassesRatingGate(50, 0.5f));
    EXPECT_TRUE(PassesRatingGate(50, std::nextafter(0.5f, 1.0f)));
    EXPECT_FALSE(PassesRatingGate(100, 1.0f));
    // For every wanted rating the threshold is the first float whose exact product exceeds it; for some
    // of them the product rounded to a float would still equal the wanted rating.
    int roundedAway = 0;
    for (int32_t wanted = 1; wanted < 100; ++wanted) {
        float r = Hundredths(wanted);
        while (static_cast<double>(r) * 100.0 <= wanted) {
            r = std::nextafter(r, 2.0f);
        }
        EXPECT_TRUE(PassesRatingGate(wanted, r)) << wanted;
        EXPECT_FALSE(PassesRatingGate(wanted, std::nextafter(r, 0.0f))) << wanted;
        if (r * 100.0f == static_cast<float>(wanted)) {
            ++roundedAway;
        }
    }
    EXPECT_GT(roundedAway, 0);
}

TEST(Generation, TasteDistanceSumsTickedCriteriaAsAFloat) {
    WantedCocktail wanted;
    wanted.taste = {1.0f, 0.0f, 0.0f, 0.5f, 0.25f};
    const float predicted[] = {0.0f, -0x1p-24f, -0x1p-24f, -0.5f, 0.75f};
    EXPECT_EQ(Bits(TasteDistance(wanted, predicted)), Bits(0.0f));
    wanted.ticked = {true, true, true, false, false};
    // 1 + 2^-24 is a tie that rounds back to 1, twice; a sum kept in double would end at 1 + 2^-23.
    EXPECT_EQ(Bits(TasteDistance(wanted, predicted)), Bits(1.0f));
    wanted.ticked = {false, false, false, true, true};
    EXPECT_EQ(Bits(TasteDistance(wanted, predicted)), Bits(1.5f));
    wanted.ticked = {false, true, false, false, false};
    EXPECT_EQ(Bits(TasteDistance(wanted, predicted)), Bits(0x1p-24f));
}

TEST(Generation, WantedTasteIsTheNearestFloatToEachHundredth) {
    WantedPositions positions;
    positions.rating = 73;
    positions.taste = {0, 7, 29, 57, 100};
    positions.ticked = {true, false, true, false, true};
    const WantedCocktail wanted = WantedFromPositions(positions);
    EXPECT_EQ(wanted.rating, 73);
    EXPECT_EQ(wanted.ticked, positions.ticked);
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        const double exact = positions.taste[i] / 100.0;
        EXPECT_EQ(Bits(wanted.taste[i]), Bits(static_cast<float>(exact))) << i;
    }
}
