// The model report: the fold protocol against a literal computation, threads, the program's generator,
// cancelling, refusals, and a book whose ratings no network can learn.
#include "learning/ModelReport.h"

#include "LearningFixtures.h"
#include "ReferenceNet.h"
#include "learning/MemoryCheck.h"
#include "learning/ReportText.h"
#include "learning/TrainingRun.h"
#include "neural/Random.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// A book of b cocktails over n ingredients: 1 to 4 lines each, shares and ratings in whole percents,
// all drawn from a fixed seed. With tiny ratings every third cocktail is rated about 1e-10 instead: its
// errors then take every bit of a double, so that sums made in another order round differently.
struct RandomBook {
    IngredientCatalogue catalogue;
    CocktailBook book{kTestLocale};
    RandomBook(std::size_t n, std::size_t b, uint32_t seed, bool tinyRatings = false) {
        std::vector<std::pair<std::string, int32_t>> entries;
        for (std::size_t i = 0; i < n; ++i) {
            entries.emplace_back("Ingrédient " + std::to_string(100 + i), static_cast<int32_t>(i + 1));
        }
        catalogue = MakeCatalogue(entries);
        std::mt19937 random(seed);
        auto percent = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
        for (std::size_t r = 0; r < b; ++r) {
            std::vector<std::pair<int32_t, int32_t>> lines;
            const int count = 1 + percent(3);
            for (int l = 0; l < count; ++l) {
                lines.emplace_back(1 + percent(static_cast<int>(n) - 1), 1 + percent(99));
            }
            std::vector<float> ratings;
            for (int i = 0; i < 6; ++i) {
                const auto value = static_cast<float>(percent(100));
                ratings.push_back(tinyRatings && r % 3 == 0 ? value * 1e-12f : value / 100.0f);
            }
            book.Add("Cocktail " + std::to_string(1000 + r), MakeCocktail(lines, ratings));
        }
    }
    ReportBook Copy() const { return CopyReportBook(catalogue, book); }
};

// The figures of one network computed as the protocol states them, serially, with the literal network:
// every fold's network learns the other folds' cocktails once per pass and then predicts the whole book.
NetworkQuality Literal(const TrainingSet& set, TrainingKind kind, int32_t passes) {
    const std::size_t b = set.rows, k = set.targets, folds = std::min<std::size_t>(5, b);
    const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, set.inputs);
    std::vector<ReferenceNet> nets;
    for (std::size_t f = 0; f < folds; ++f) {
        nets.emplace_back(std::vector<uint32_t>(sizes.begin(), sizes.end()), 0.3f, 1,
                          static_cast<uint32_t>(f + 1));
    }
    std::vector<std::vector<float>> outputs(folds, std::vector<float>(b * k));
    auto term = [&](std::size_t f, std::size_t r, std::size_t j) {
        return std::fabs(static_cast<double>(set.Target(r)[j]) - static_cast<double>(outputs[f][r * k + j]));
    };
    NetworkQuality literal;
    for (int32_t p = 0; p < passes; ++p) {
        for (std::size_t f = 0; f < folds; ++f) {
            for (std::size_t r = 0; r < b; ++r) {
                if (r % folds != f) {
                    float error = 0;
                    nets[f].Learn(set.Input(r), set.Target(r), error);
                }
            }
            for (std::size_t r = 0; r < b; ++r) {
                nets[f].Propagate(set.Input(r), &outputs[f][r * k]);
            }
        }
        double heldOut = 0, training = 0;
        for (std::size_t f = 0; f < folds; ++f) {
            for (std::size_t r = f; r < b; r += folds) {
                for (std::size_t j = 0; j < k; ++j) {
                    heldOut += term(f, r, j);
                }
            }
        }
        for (std::size_t f = 0; f < folds; ++f) {
            for (std::size_t r = 0; r < b; ++r) {
                for (std::size_t j = 0; r % folds != f && j < k; ++j) {
                    training += term(f, r, j);
                }
            }
        }
        literal.heldOut.push_back(heldOut / static_cast<double>(b * k));
        literal.training.push_back(training / static_cast<double>((folds - 1) * b * k));
    }
    double baseline = 0;
    for (std::size_t f = 0; f < folds; ++f) {
        std::vector<double> means(k);
        for (std::size_t j = 0; j < k; ++j) {
            double sum = 0;
            double count = 0;
            for (std::size_t r = 0; r < b; ++r) {
                if (r % folds != f) {
                    sum += static_cast<double>(set.Target(r)[j]);
                    count += 1;
                }
            }
            means[j] = sum / count;
        }
        for (std::size_t r = f; r < b; r += folds) {
            for (std::size_t j = 0; j < k; ++j) {
                baseline += std::fabs(static_cast<double>(set.Target(r)[j]) - means[j]);
            }
        }
    }
    literal.baseline = baseline / static_cast<double>(b * k);
    const auto best = std::min_element(literal.heldOut.begin(), literal.heldOut.end());
    literal.bestPasses = static_cast<int32_t>(best - literal.heldOut.begin() + 1);
    for (std::size_t r = 0; r < b; ++r) {
        literal.predicted.insert(literal.predicted.end(), &outputs[r % folds][r * k],
                                 &outputs[r % folds][r * k + k]);
    }
    return literal;
}

std::vector<uint64_t> Bits(const std::vector<double>& values) {
    std::vector<uint64_t> bits;
    for (double v : values) {
        bits.push_back(std::bit_cast<uint64_t>(v));
    }
    return bits;
}

std::vector<uint32_t> Bits(const std::vector<float>& values) {
    std::vector<uint32_t> bits;
    for (float v : values) {
        bits.push_back(::Bits(v));
    }
    return bits;
}

// Every figure of two reports of one network, bit for bit.
void ExpectSame(const NetworkQuality& got, const NetworkQuality& want) {
    EXPECT_EQ(Bits(got.heldOut), Bits(want.heldOut));
    EXPECT_EQ(Bits(got.training), Bits(want.training));
    EXPECT_EQ(std::bit_cast<uint64_t>(got.baseline), std::bit_cast<uint64_t>(want.baseline));
    EXPECT_EQ(got.bestPasses, want.bestPasses);
    EXPECT_EQ(Bits(got.predicted), Bits(want.predicted));
}

// The predictor's figures and predictions, bit for bit.
void ExpectSamePredictor(const PredictorQuality& a, const PredictorQuality& b) {
    EXPECT_EQ(a.folds, b.folds);
    for (const auto& [x, y] : {std::pair{a.rating, b.rating}, std::pair{a.taste, b.taste}}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(x.heldOut), std::bit_cast<uint64_t>(y.heldOut));
        EXPECT_EQ(std::bit_cast<uint64_t>(x.training), std::bit_cast<uint64_t>(y.training));
        EXPECT_EQ(std::bit_cast<uint64_t>(x.baseline), std::bit_cast<uint64_t>(y.baseline));
    }
    EXPECT_EQ(Bits(a.targets), Bits(b.targets));
    EXPECT_EQ(Bits(a.predicted), Bits(b.predicted));
}

ModelReport Report(const ReportBook& book, int32_t passes, unsigned threads,
                   const ReportProgress& progress = {}) {
    const std::atomic<bool> cancel{false};
    std::optional<ModelReport> report = RunModelReport(book, {passes, threads}, progress, cancel);
    EXPECT_TRUE(report);
    return report ? *report : ModelReport{};
}

TEST(ModelReport, FiguresFollowTheFoldsPassByPass) {
    // Two cocktails make two folds of one; seven make five folds, the first two of two cocktails; 31 make
    // enough terms for a sum in another order to round differently.
    for (const std::size_t cocktails : {2u, 7u, 31u}) {
        const RandomBook random(3, cocktails, 7, true);
        const ReportBook book = random.Copy();
        const ModelReport report = Report(book, 4, 3);
        EXPECT_EQ(report.cocktails, cocktails);
        EXPECT_EQ(report.ingredients, 3u);
        EXPECT_EQ(report.folds, std::min<std::size_t>(5, cocktails));
        EXPECT_EQ(report.passes, 4);
        EXPECT_EQ(report.names, book.names);
        ExpectSame(report.rating, Literal(book.rating, TrainingKind::Rating, 4));
        ExpectSame(report.taste, Literal(book.taste, TrainingKind::Taste, 4));
        EXPECT_EQ(Bits(report.rating.targets), Bits(book.rating.targetValues));
        EXPECT_EQ(Bits(report.taste.targets), Bits(book.taste.targetValues));
        EXPECT_EQ(report.rating.outputs, 1u);
        EXPECT_EQ(report.taste.outputs, 5u);
        // The predictor's block: the same folds and the same average as the networks'.
        const std::atomic<bool> cancel{false};
        ExpectSamePredictor(report.predictor, *MeasurePredictor(book.mixes, book.facts, cancel));
        EXPECT_EQ(report.predictor.folds, report.folds);
        EXPECT_EQ(std::bit_cast<uint64_t>(report.predictor.rating.baseline),
                  std::bit_cast<uint64_t>(report.rating.baseline));
        EXPECT_EQ(std::bit_cast<uint64_t>(report.predictor.taste.baseline),
                  std::bit_cast<uint64_t>(report.taste.baseline));
    }
}

// The bipolar sigmoid with gain 1, rounded to a float as the forward pass stores it.
float Sigmoid(float x) {
    const auto e = static_cast<long double>(static_cast<float>(std::exp(static_cast<double>(x))));
    return static_cast<float>((e - 1.0L) / (e + 1.0L));
}

TEST(ModelReport, ACocktailWithoutIngredientsGivesFiguresByHand) {
    // Alpha has no line: its input is all 0, so every network predicts exactly 0 for it and learns
    // nothing from it. Fold 1's network learns only Alpha and predicts Beta with its first weights.
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 1}});
    CocktailBook cocktails(kTestLocale);
    cocktails.Add("Alpha", MakeCocktail({}, 0.25f, {0.5f, 0.125f, 0.75f, 1.0f, 0.0f}));
    cocktails.Add("Beta", MakeCocktail({{1, 50}}, 0.8f, {0.3f, 0.6f, 0.9f, 0.2f, 0.4f}));
    const ReportBook book = CopyReportBook(catalogue, cocktails);
    const ModelReport report = Report(book, 3, 2);
    for (const NetworkQuality* quality : {&report.rating, &report.taste}) {
        const std::size_t hidden = quality->kind == TrainingKind::Rating ? 3 : 2, k = quality->outputs;
        // Fold 1's weights: draws of a generator reseeded with 2, (draw mod 500) / 1000.
        RandomGenerator random;
        random.Reseed(2);
        auto weight = [&] { return static_cast<float>((random.Draw() % 500) / 1000.0L); };
        const float input = Sigmoid(book.rating.Input(1)[0]);
        std::vector<float> hiddenOutputs;
        for (std::size_t h = 0; h < hidden; ++h) {
            hiddenOutputs.push_back(Sigmoid(input * weight()));
        }
        std::vector<float> beta;
        for (std::size_t j = 0; j < k; ++j) {
            float sum = 0;
            for (std::size_t h = 0; h < hidden; ++h) {
                sum = hiddenOutputs[h] * weight() + sum;
            }
            beta.push_back(Sigmoid(sum));
        }
        // Fold 0 holds Alpha out, fold 1 Beta; Alpha's average is Beta's target and the reverse.
        double heldOut = 0, baseline = 0;
        for (std::size_t j = 0; j < k; ++j) {
            heldOut += static_cast<double>(quality->targets[j]);
            baseline += std::fabs(static_cast<double>(quality->targets[j]) -
                                  static_cast<double>(quality->targets[k + j]));
        }
        for (std::size_t j = 0; j < k; ++j) {
            heldOut += std::fabs(static_cast<double>(quality->targets[k + j]) - static_cast<double>(beta[j]));
            baseline += std::fabs(static_cast<double>(quality->targets[k + j]) -
                                  static_cast<double>(quality->targets[j]));
            EXPECT_EQ(::Bits(quality->predicted[j]), 0u);
            EXPECT_EQ(::Bits(quality->predicted[k + j]), ::Bits(beta[j]));
        }
        for (const double figure : quality->heldOut) {
            EXPECT_EQ(std::bit_cast<uint64_t>(figure),
                      std::bit_cast<uint64_t>(heldOut / static_cast<double>(2 * k)));
        }
        EXPECT_EQ(std::bit_cast<uint64_t>(quality->baseline),
                  std::bit_cast<uint64_t>(baseline / static_cast<double>(2 * k)));
        EXPECT_EQ(quality->bestPasses, 1);
        // Fold 0's network learned Beta: it predicts it better than fold 1's untrained one.
        EXPECT_LT(quality->training.back(), quality->heldOut.back());
    }
}

TEST(ModelReport, AnyNumberOfThreadsGivesTheSameBitsAndLeavesTheProgramsGeneratorAlone) {
    // More passes than a fold may keep waiting, so that folds ahead of the one before them wait for it.
    const RandomBook random(12, 23, 11, true);
    const ReportBook book = random.Copy();
    const FixedSecond clock(1'700'000'000);
    ProgramRandom().Reseed(99);
    const uint32_t programState = ProgramRandom().State();
    const ModelReport one = Report(book, 80, 1);
    EXPECT_EQ(ProgramRandom().State(), programState);
    for (const unsigned threads : {2u, 5u, 10u, 16u}) {
        // Another state of the program's generator changes nothing either.
        ProgramRandom().Reseed(threads);
        const uint32_t state = ProgramRandom().State();
        const ModelReport many = Report(book, 80, threads);
        EXPECT_EQ(ProgramRandom().State(), state) << threads;
        ExpectSame(many.rating, one.rating);
        ExpectSame(many.taste, one.taste);
        ExpectSamePredictor(many.predictor, one.predictor);
    }
    // The program's draws after a report are those it would have made without one.
    RandomGenerator untouched;
    untouched.Reseed(16);
    EXPECT_EQ(ProgramRandom().Draw(), untouched.Draw());
}

TEST(ModelReport, ProgressCountsEveryPassOfEveryFold) {
    const RandomBook random(4, 9, 3);
    std::vector<uint64_t> done;
    uint64_t total = 0;
    Report(random.Copy(), 6, 4, [&](uint64_t d, uint64_t t) {
        done.push_back(d);
        total = t;
    });
    // Two networks, five folds, six passes.
    EXPECT_EQ(total, 60u);
    ASSERT_EQ(done.size(), 60u);
    for (std::size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(done[i], i + 1);
    }
}

TEST(ModelReport, CancelStopsEveryFoldAtItsNextStepAndKeepsNothing) {
    const RandomBook random(6, 12, 5);
    const ReportBook book = random.Copy();
    // Cancelled before it starts: no pass at all.
    {
        const std::atomic<bool> cancel{true};
        int calls = 0;
        EXPECT_FALSE(RunModelReport(
            book, {1000, 4}, [&](uint64_t, uint64_t) { ++calls; }, cancel));
        EXPECT_EQ(calls, 0);
    }
    // Cancelled at the first pass handed over: one thread stops there; with more, each other fold ends
    // at most the pass it is in.
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<bool> cancel{false};
        int calls = 0;
        const std::optional<ModelReport> report = RunModelReport(
            book, {1000, threads},
            [&](uint64_t, uint64_t) {
                ++calls;
                cancel = true;
            },
            cancel);
        EXPECT_FALSE(report);
        EXPECT_GE(calls, 1);
        EXPECT_LE(calls, static_cast<int>(threads)) << threads;
    }
}

TEST(ModelReport, ARatingThatIngredientsDoNotExplainIsNotPredictedBetterThanTheAverage) {
    const RandomBook random(20, 40, 2024);
    const ModelReport report = Report(random.Copy(), kReportDefaultPasses, 0);
    EXPECT_GT(report.rating.LastHeldOut(), report.rating.baseline);
    EXPECT_NE(QualitySentence(report.rating).find("prédit les cocktails inconnus moins bien que la moyenne"),
              std::string::npos)
        << QualitySentence(report.rating);
    // At no pass count either, though it comes to predict the cocktails it learns better than the average.
    for (const double heldOut : report.rating.heldOut) {
        EXPECT_GT(heldOut, report.rating.baseline);
    }
    EXPECT_LT(report.rating.LastTraining(), report.rating.baseline);
    // The predictor falls back on the average.
    EXPECT_LE(report.predictor.rating.heldOut, report.predictor.rating.baseline);
    EXPECT_LE(report.predictor.taste.heldOut, report.predictor.taste.baseline);
}

class ModelReportPlan : public ::testing::Test {
protected:
    void TearDown() override { SetMemoryProbe({}); }
};

TEST_F(ModelReportPlan, RefusesWhatItCannotReport) {
    SetMemoryProbe([] { return std::optional<uint64_t>(uint64_t{1} << 40); });
    struct Case {
        std::size_t n, b;
        int32_t passes;
        const char* refusal; // a part of the French message, or none
    };
    const Case cases[] = {
        {10, 0, 501, "au moins deux cocktails dans le livre"},
        {10, 1, 501, "(il en contient 1)"},
        {10, 2, 501, nullptr},
        {10, 90, 0, "au moins une passe"},
        {10, 90, 1, nullptr},
        {21846, 90, 501, "trop d'ingrédients"},
    };
    for (const Case& c : cases) {
        const ReportPlan plan = PlanReport(c.n, c.b, {c.passes, 0});
        if (c.refusal == nullptr) {
            EXPECT_FALSE(plan.refusal) << *plan.refusal;
            EXPECT_GE(plan.threads, 1u);
            EXPECT_LE(plan.threads, 2 * ReportFolds(c.b));
        } else {
            ASSERT_TRUE(plan.refusal) << c.b;
            EXPECT_NE(plan.refusal->find(c.refusal), std::string::npos) << *plan.refusal;
        }
    }
    // The report itself will not run such a book.
    const RandomBook single(3, 1, 1);
    const std::atomic<bool> cancel{false};
    EXPECT_THROW(RunModelReport(single.Copy(), {}, {}, cancel), std::invalid_argument);
}

TEST_F(ModelReportPlan, MemoryTakesFewerThreadsBeforeItRefuses) {
    const std::size_t n = 300, b = 90;
    const std::size_t one = ReportBytes(n, b, 501, 1), ten = ReportBytes(n, b, 501, 10);
    // Five rating networks and five taste networks alive at once.
    EXPECT_GE(ten - one,
              4 * NetworkBytes(TrainingKind::Rating, n) + 5 * NetworkBytes(TrainingKind::Taste, n));
    SetMemoryProbe([&] { return std::optional<uint64_t>(one + 10); });
    ReportPlan plan = PlanReport(n, b, {501, 10});
    EXPECT_FALSE(plan.refusal);
    EXPECT_EQ(plan.threads, 1u);
    SetMemoryProbe([&] { return std::optional<uint64_t>(one - 1); });
    plan = PlanReport(n, b, {501, 10});
    ASSERT_TRUE(plan.refusal);
    EXPECT_EQ(plan.refusal->rfind("Mémoire insuffisante pour le rapport sur la qualité des réseaux", 0), 0u)
        << *plan.refusal;
}

} // namespace
