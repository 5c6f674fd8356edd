// The predictor: a tiny book against a literal ridge and a literal leave-one-out, the mean where nothing
// is learnable, the size rule of the Note, the mask of cocktails left out, and the report's protocol.
#include "learning/Predictor.h"

#include "LearningFixtures.h"
#include "learning/PredictorReport.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

using Matrix = std::vector<std::vector<double>>;

// Solves a x = v by Gaussian elimination with partial pivoting (a is small and regular).
std::vector<double> Solve(Matrix a, std::vector<double> v) {
    const std::size_t d = v.size();
    for (std::size_t c = 0; c < d; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < d; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        }
        std::swap(a[c], a[pivot]);
        std::swap(v[c], v[pivot]);
        for (std::size_t r = c + 1; r < d; ++r) {
            const double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k < d; ++k) a[r][k] -= f * a[c][k];
            v[r] -= f * v[c];
        }
    }
    std::vector<double> x(d);
    for (std::size_t c = d; c-- > 0;) {
        double s = v[c];
        for (std::size_t k = c + 1; k < d; ++k) s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return x;
}

// A ridge fitted literally: the centred features' normal equations with alpha on the diagonal, the
// intercept from the means.
struct LiteralRidge {
    std::vector<double> w;
    double b = 0;
    double Predict(const std::vector<double>& x) const {
        double s = b;
        for (std::size_t j = 0; j < w.size(); ++j) s += w[j] * x[j];
        return s;
    }
};
LiteralRidge FitRidge(const Matrix& x, const std::vector<double>& y, double alpha) {
    const std::size_t n = x.size(), d = x[0].size();
    std::vector<double> xm(d, 0.0);
    double ym = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < d; ++j) xm[j] += x[i][j] / static_cast<double>(n);
        ym += y[i] / static_cast<double>(n);
    }
    Matrix a(d, std::vector<double>(d, 0.0));
    std::vector<double> v(d, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < d; ++j) {
            for (std::size_t k = 0; k < d; ++k) a[j][k] += (x[i][j] - xm[j]) * (x[i][k] - xm[k]);
            v[j] += (x[i][j] - xm[j]) * (y[i] - ym);
        }
    }
    for (std::size_t j = 0; j < d; ++j) a[j][j] += alpha;
    LiteralRidge ridge;
    ridge.w = Solve(a, v);
    ridge.b = ym;
    for (std::size_t j = 0; j < d; ++j) ridge.b -= ridge.w[j] * xm[j];
    return ridge;
}

// The tiny book: three ingredients nobody knows anything of, ten cocktails. Douceur follows the share
// of the first ingredient with a little noise; Beaute is the same for every cocktail; the other ratings
// are anything.
std::vector<RatedMix> TinyBook() {
    const std::vector<std::pair<Mix, std::array<float, 6>>> rows = {
        {{{0, 60}, {1, 40}}, {0.7f, 0.5f, 0.3f, 0.2f, 0.58f, 0.9f}},
        {{{0, 20}, {2, 80}}, {0.2f, 0.5f, 0.8f, 0.6f, 0.33f, 0.1f}},
        {{{1, 50}, {2, 50}}, {0.9f, 0.5f, 0.1f, 0.4f, 0.21f, 0.5f}},
        {{{0, 100}}, {0.4f, 0.5f, 0.6f, 0.9f, 0.8f, 0.3f}},
        {{{0, 30}, {1, 30}, {2, 40}}, {0.1f, 0.5f, 0.5f, 0.5f, 0.37f, 0.7f}},
        {{{1, 100}}, {0.6f, 0.5f, 0.9f, 0.1f, 0.19f, 0.2f}},
        {{{0, 80}, {2, 20}}, {0.3f, 0.5f, 0.2f, 0.7f, 0.7f, 0.6f}},
        {{{2, 100}}, {0.8f, 0.5f, 0.4f, 0.3f, 0.22f, 0.4f}},
        {{{0, 40}, {1, 60}}, {0.5f, 0.5f, 0.7f, 0.8f, 0.45f, 0.8f}},
        {{{0, 70}, {1, 10}, {2, 20}}, {0.6f, 0.5f, 0.3f, 0.2f, 0.61f, 0.5f}},
    };
    std::vector<RatedMix> book;
    for (const auto& [mix, ratings] : rows) book.push_back(RatedMix{mix, ratings});
    return book;
}

// The features of a mix of the tiny book as the predictor defines them, written out, the columns that
// are zero for every mix left out: the three shares, the kind Other's share (every unknown ingredient
// is of that kind), a tenth per line.
std::vector<double> TinyFeatures(const Mix& mix) {
    std::vector<double> x(5, 0.0);
    for (const MixLine& line : mix) {
        x[line.position] += line.share / 100.0;
        x[3] += line.share / 100.0;
        x[4] += 0.1;
    }
    return x;
}

// The regularisations the predictor tries on these features: a thousandth of their mean variance,
// then each the fourth root of 10 times the one before, 25 in all.
std::vector<double> AlphaGrid(const Matrix& x) {
    const std::size_t n = x.size(), d = x[0].size();
    double trace = 0;
    for (std::size_t j = 0; j < d; ++j) {
        double m = 0;
        for (std::size_t i = 0; i < n; ++i) m += x[i][j] / static_cast<double>(n);
        for (std::size_t i = 0; i < n; ++i) trace += (x[i][j] - m) * (x[i][j] - m);
    }
    std::vector<double> grid;
    double alpha = trace / static_cast<double>(n) * 1e-3;
    for (int k = 0; k < 25; ++k, alpha *= 1.7782794100389228) grid.push_back(alpha);
    return grid;
}

TEST(PredictorTest, TinyBookMatchesALiteralRidgeChosenByLiteralLeaveOneOut) {
    const std::vector<RatedMix> book = TinyBook();
    const Predictor predictor = Predictor::Train(book, UnknownFacts(3));
    ASSERT_EQ(predictor.Learned(), 10u);
    Matrix x;
    std::vector<double> sweetness;
    for (const RatedMix& rated : book) {
        x.push_back(TinyFeatures(rated.mix));
        sweetness.push_back(static_cast<double>(rated.ratings[4]));
    }
    // Leave-one-out by refitting without each cocktail, for every regularisation of the grid.
    const std::vector<double> grid = AlphaGrid(x);
    std::size_t best = 0;
    std::vector<double> errors;
    for (const double alpha : grid) {
        double error = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            Matrix others = x;
            std::vector<double> y = sweetness;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            y.erase(y.begin() + static_cast<std::ptrdiff_t>(i));
            error += std::fabs(sweetness[i] - std::clamp(FitRidge(others, y, alpha).Predict(x[i]), 0.0, 1.0));
        }
        errors.push_back(error);
        if (error < errors[best]) best = errors.size() - 1;
    }
    ASSERT_EQ(predictor.Models()[4], OutputModel::Ridge);
    EXPECT_NEAR(predictor.Regularisation()[4], grid[best], grid[best] * 1e-12);
    // The whole book's fit at that regularisation, clipped.
    const LiteralRidge ridge = FitRidge(x, sweetness, grid[best]);
    for (const Mix& mix : {Mix{{0, 50}, {1, 50}}, Mix{{2, 10}}, Mix{{0, 100}}, Mix{{0, 300}}, Mix{}}) {
        const double expected = std::clamp(ridge.Predict(TinyFeatures(mix)), 0.0, 1.0);
        EXPECT_NEAR(predictor.PredictRatings(mix)[4], expected, 1e-12);
        EXPECT_EQ(predictor.Predict(mix).taste[3], static_cast<float>(predictor.PredictRatings(mix)[4]));
    }
    EXPECT_EQ(predictor.PredictRatings(Mix{{0, 300}})[4], 1.0);
    // A constant rating is its mean; the Note is a mean on so few cocktails.
    EXPECT_EQ(predictor.Models()[1], OutputModel::Mean);
    EXPECT_EQ(predictor.PredictRatings(Mix{{0, 50}})[1], static_cast<double>(0.5f));
    EXPECT_EQ(predictor.Models()[0], OutputModel::Mean);
    double noteSum = 0;
    for (const RatedMix& rated : book) noteSum += static_cast<double>(rated.ratings[0]);
    EXPECT_EQ(predictor.PredictRatings(Mix{{0, 50}})[0], noteSum / 10.0);
}

// b cocktails over n ingredients of four families and two kinds, 1 to 4 lines each; the ratings drawn
// from a fixed seed, or made by `rate` from the mix.
template <typename Rate>
std::vector<RatedMix> SyntheticBook(std::size_t n, std::size_t b, uint32_t seed, Rate rate) {
    std::mt19937 random(seed);
    auto draw = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
    std::vector<RatedMix> book(b);
    for (RatedMix& rated : book) {
        const int count = 1 + draw(3);
        for (int l = 0; l < count; ++l) {
            const auto position = static_cast<std::size_t>(draw(static_cast<int>(n) - 1));
            if (std::none_of(rated.mix.begin(), rated.mix.end(),
                             [&](const MixLine& line) { return line.position == position; })) {
                rated.mix.push_back(MixLine{position, 1 + draw(99)});
            }
        }
        for (float& rating : rated.ratings) rating = static_cast<float>(draw(100)) / 100.0f;
        rate(rated);
    }
    return book;
}

CatalogueFacts SyntheticFacts(std::size_t n) {
    CatalogueFacts facts = UnknownFacts(n);
    facts.families = {"gin", "rhum", "sirop", "agrume"};
    for (std::size_t p = 0; p < n; ++p) {
        facts.familyIndex[p] = static_cast<int>(p % 4);
        facts.entries[p].family = facts.families[p % 4];
        facts.entries[p].kind = p % 4 < 2 ? IngredientKind::Spirit : IngredientKind::Sweetener;
        if (p % 4 < 2) facts.entries[p].abv = 40.0;
    }
    return facts;
}

// Every rating made up at random: whatever the inner validation finds is luck, and the held-out error
// must not exceed the average's.
TEST(PredictorTest, RandomRatingsAreNeverPredictedWorseThanTheAverage) {
    const std::atomic<bool> cancel{false};
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        const std::vector<RatedMix> book = SyntheticBook(40, 90, seed, [](RatedMix&) {});
        const std::optional<PredictorQuality> quality = MeasurePredictor(book, SyntheticFacts(40), cancel);
        ASSERT_TRUE(quality);
        EXPECT_LE(quality->rating.heldOut, quality->rating.baseline);
        EXPECT_LE(quality->taste.heldOut, quality->taste.baseline);
    }
    // A book large enough for each fold's predictor to trust its leave-one-out errors unchecked.
    const std::vector<RatedMix> large = SyntheticBook(100, 510, 8, [](RatedMix&) {});
    const std::optional<PredictorQuality> quality = MeasurePredictor(large, SyntheticFacts(100), cancel);
    ASSERT_TRUE(quality);
    EXPECT_LE(quality->rating.heldOut, quality->rating.baseline);
    EXPECT_LE(quality->taste.heldOut, quality->taste.baseline);
}

// Ratings that follow the families: the tastes are learned, and the Note, which follows the tastes, is
// learned too once the book holds enough cocktails, and never below that.
TEST(PredictorTest, LearnableRatingsBeatTheAverageAndTheNoteWaitsForEnoughCocktails) {
    auto rate = [](RatedMix& rated) {
        double spirit = 0, sweet = 0;
        for (const MixLine& line : rated.mix) {
            (line.position % 4 < 2 ? spirit : sweet) += line.share;
        }
        const double total = spirit + sweet;
        const float noise = rated.ratings[0] - 0.5f;
        rated.ratings[4] = static_cast<float>(sweet / total) * 0.8f + 0.1f + 0.1f * noise;
        rated.ratings[5] = static_cast<float>(spirit / total) * 0.6f + 0.2f - 0.1f * noise;
        rated.ratings[0] = 0.3f + 0.5f * rated.ratings[4] + 0.2f * (rated.ratings[1] - 0.5f);
    };
    const std::atomic<bool> cancel{false};
    const std::vector<RatedMix> book = SyntheticBook(40, 100, 7, rate);
    const std::optional<PredictorQuality> quality = MeasurePredictor(book, SyntheticFacts(40), cancel);
    ASSERT_TRUE(quality);
    EXPECT_LT(quality->rating.heldOut, 0.9 * quality->rating.baseline);
    EXPECT_LT(quality->taste.heldOut, 0.9 * quality->taste.baseline);
    const Predictor whole = Predictor::Train(book, SyntheticFacts(40));
    EXPECT_NE(whole.Models()[0], OutputModel::Mean);
    EXPECT_EQ(whole.Models()[4], OutputModel::Ridge);
    for (const MixPrediction& p : {whole.Predict(Mix{{0, 100}}), whole.Predict(Mix{{2, 100}})}) {
        for (const float value : {p.rating, p.taste[3], p.taste[4]}) {
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
        }
    }
    EXPECT_GT(whole.Predict(Mix{{2, 100}}).taste[3], whole.Predict(Mix{{0, 100}}).taste[3]);

    std::vector<bool> leaveOut(book.size(), false);
    for (std::size_t r = kFewestForRatingModel - 1; r < book.size(); ++r) leaveOut[r] = true;
    const Predictor few = Predictor::Train(book, SyntheticFacts(40), leaveOut);
    EXPECT_EQ(few.Learned(), kFewestForRatingModel - 1);
    EXPECT_EQ(few.Models()[0], OutputModel::Mean);
    EXPECT_EQ(few.Models()[4], OutputModel::Ridge);
}

// Cocktails left out are as if the book did not hold them, bit for bit; training twice gives the same.
TEST(PredictorTest, LeftOutCocktailsAreAsIfAbsent) {
    auto rate = [](RatedMix& rated) { rated.ratings[3] = rated.mix[0].position % 4 == 2 ? 0.9f : 0.2f; };
    const std::vector<RatedMix> book = SyntheticBook(30, 120, 11, rate);
    std::vector<bool> leaveOut(book.size());
    std::vector<RatedMix> kept;
    for (std::size_t r = 0; r < book.size(); ++r) {
        leaveOut[r] = r % 3 == 1;
        if (!leaveOut[r]) kept.push_back(book[r]);
    }
    const Predictor masked = Predictor::Train(book, SyntheticFacts(30), leaveOut);
    const Predictor absent = Predictor::Train(kept, SyntheticFacts(30));
    const Predictor again = Predictor::Train(kept, SyntheticFacts(30));
    EXPECT_EQ(masked.Learned(), kept.size());
    EXPECT_EQ(masked.Models(), absent.Models());
    for (const RatedMix& rated : book) {
        EXPECT_EQ(masked.PredictRatings(rated.mix), absent.PredictRatings(rated.mix));
        EXPECT_EQ(again.PredictRatings(rated.mix), absent.PredictRatings(rated.mix));
    }
    EXPECT_THROW(Predictor::Train(book, SyntheticFacts(30), std::vector<bool>(3)), std::invalid_argument);
    EXPECT_THROW(Predictor::Train(book, SyntheticFacts(30), std::vector<bool>(book.size(), true)),
                 std::invalid_argument);
    EXPECT_THROW(Predictor::Train(book, SyntheticFacts(20)), std::invalid_argument);
}

TEST(PredictorTest, RatedMixesFollowTheCatalogue) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 7}, {"Tonic", 3}});
    CocktailBook book(kTestLocale);
    book.Add("B", MakeCocktail({{3, 70}, {9, 10}, {7, 20}, {3, 60}}, 0.25f, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    book.Add("A", MakeCocktail({}, 0.75f));
    const std::vector<RatedMix> mixes = RatedMixes(catalogue, book);
    ASSERT_EQ(mixes.size(), 2u);
    EXPECT_TRUE(mixes[0].mix.empty());
    EXPECT_EQ(mixes[0].ratings[0], 0.75f);
    EXPECT_EQ(mixes[1].mix, (Mix{{1, 60}, {0, 20}}));
    EXPECT_EQ(mixes[1].ratings, (std::array<float, 6>{0.25f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_EQ(RefusePrediction(2), std::nullopt);
    EXPECT_EQ(RefusePrediction(1),
              "Il faut au moins deux cocktails notés dans le livre pour prédire (il en contient 1).");
}

} // namespace
