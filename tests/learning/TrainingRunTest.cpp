/*
 * Runs trainings on tiny books and checks the three things a run leaves behind: the calls made on
 * its view, the network it was given and the trained flag. A run checks the book and the memory,
 * replaces the network, reads the typed count, clears the curves, starts the progress, learns pass
 * by pass, then sets the title and ends the progress. The refusal tests each cut this path at one
 * point and check what had changed by then. Starting weights depend on the clock's second, so
 * tests that compare weights hold a FixedSecond while the network is built. Floats are mostly
 * compared as bits, because rounding at each step is part of the expected result.
 */
#include "learning/TrainingRun.h"

#include "LearningFixtures.h"
#include "RecordingViews.h"
#include "learning/MemoryCheck.h"
#include "learning/ModelReport.h"
#include <atomic>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// What counts is that a run and FreshWeights use the same second, so that both networks start from
// the same weights.
constexpr int64_t kSecond = 1'700'000'000;

// Citron, Gin and Tonic at positions 0, 1 and 2; two cocktails.
struct SmallBook {
    // The numbers 1, 2 and 3 identify the ingredients, while the networks see positions 0, 1 and
    // 2.
    IngredientCatalogue catalogue = MakeCatalogue({{"Citron", 1}, {"Gin", 2}, {"Tonic", 3}});
    CocktailBook book;
    SmallBook() {
        // A line pairs an ingredient number with its amount: {2, 40} is 40 of Gin, found at
        // position 1. The rating follows, then the five taste values.
        book.Add("Gin tonic", MakeCocktail({{2, 40}, {3, 60}}, 0.8f, {0.7f, 0.6f, 0.9f, 0.3f, 0.5f}));
        book.Add("Sour", MakeCocktail({{2, 50}, {1, 30}}, 0.4f, {0.2f, 0.8f, 0.4f, 0.6f, 0.1f}));
    }
};

// Every weight of both gaps, as bits.
std::vector<uint32_t> WeightBits(const CNeuralNet& net) {
    std::vector<uint32_t> bits;
    // There is one gap fewer than there are layers. A {3, 9, 1} network gives 3 × 9 + 9 × 1 = 36
    // entries.
    for (std::size_t g = 0; g + 1 < net.LayerCount; ++g) {
        const std::size_t count = std::size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1];
        for (std::size_t e = 0; e < count; ++e) {
            // Comparing bits is stricter than comparing floats, which would take 0 and -0 for
            // equal.
            bits.push_back(Bits(net.Links[g][e].Weight));
        }
    }
    return bits;
}

// The weights a network of this kind gets when built in the fixed second.
std::vector<uint32_t> FreshWeights(TrainingKind kind, std::size_t n) {
    // The clock has to be fixed before the network is built on the next line, because the weights
    // are drawn during construction.
    const FixedSecond clock(kSecond);
    return WeightBits(*MakeTrainingNetwork(kind, n));
}

// The bipolar sigmoid with gain 1, rounded to a float as the forward pass stores it.
float Sigmoid(float x) {
    // The exponential is rounded to a float before the quotient is formed, and the quotient is
    // rounded once more. Leaving out either rounding could change the last bit and break the exact
    // comparisons. At x = 0 the result is (1 - 1) / (1 + 1) = 0, which is why a cocktail without
    // lines gives an output of 0.
    const auto e = static_cast<long double>(static_cast<float>(std::exp(static_cast<double>(x))));
    return static_cast<float>((e - 1.0L) / (e + 1.0L));
}

// Collects the pass reports when RunPasses is called directly, without a training view.
class RecordingPasses : public PassObserver {
public:
    std::vector<PassReport> reports;
    void PassDone(const PassReport& report) override { reports.push_back(report); }
};

} // namespace

TEST(TrainingRun, TypedCountGivesThatManyPassesPlusOne) {
    struct Case {
        int32_t typed;
        int32_t passes;
        bool titled;
    };
    // A typed -1 gives zero passes, and a progress maximum of 0 is still accepted. That run ends
    // normally and counts as trained, but it sets no title, as there is no last pass to take the
    // figures from.
    for (const Case c : {Case{500, 501, true}, Case{0, 1, true}, Case{-1, 0, false}}) {
        SCOPED_TRACE(c.typed);
        SmallBook small;
        const FixedSecond clock(kSecond);
        RecordingTrainingView view;
        view.typed = c.typed;
        // The network handed in is built for seven ingredients, so finding layer sizes {3, 9, 1}
        // afterwards proves that the run replaced it.
        std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(TrainingKind::Rating, 7);
        bool trained = false;
        RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, view);

        ASSERT_EQ(view.passes.size(), static_cast<std::size_t>(c.passes));
        for (std::size_t p = 0; p < view.passes.size(); ++p) {
            EXPECT_EQ(view.passes[p].passesDone, static_cast<int32_t>(p + 1));
            // The last flag must be set on the final pass and on no earlier one.
            EXPECT_EQ(view.passes[p].last, p + 1 == view.passes.size());
        }
        std::vector<std::string> calls{"typed", "clear", "start " + std::to_string(c.passes)};
        if (c.titled) {
            calls.push_back("title");
            EXPECT_EQ(view.title, TrainingTitle(view.passes.back().mean, view.passes.back().spread));
        } else {
            EXPECT_FALSE(view.title.has_value());
        }
        calls.push_back("end");
        EXPECT_EQ(view.calls, calls);
        EXPECT_TRUE(trained);
        ASSERT_NE(network, nullptr);
        EXPECT_EQ(network->LayerSizes, (std::vector<uint32_t>{3, 9, 1}));
        if (c.passes == 0) {
            // No pass: the member holds a new network with fresh weights.
            EXPECT_EQ(WeightBits(*network), FreshWeights(TrainingKind::Rating, 3));
        } else {
            EXPECT_NE(WeightBits(*network), FreshWeights(TrainingKind::Rating, 3));
        }
    }
}

TEST(TrainingRun, TasteRunBuildsTheTasteNetwork) {
    SmallBook small;
    RecordingTrainingView view;
    view.typed = 3;
    // A run also accepts an empty pointer and fills it.
    std::unique_ptr<CNeuralNet> network;
    bool trained = false;
    RunTraining(TrainingKind::Taste, small.catalogue, small.book, network, trained, view);
    ASSERT_NE(network, nullptr);
    // The hidden layer differs by kind: the taste network has twice as many hidden neurons as
    // ingredients, 6 for 3, where the rating network has three times as many, 9 for 3.
    EXPECT_EQ(network->LayerSizes, (std::vector<uint32_t>{3, 6, 5}));
    EXPECT_EQ(view.passes.size(), 4u);
    EXPECT_TRUE(trained);
}

TEST(TrainingRun, TextThatIsNoNumberStopsAfterTheNetworkIsReplaced) {
    // Both starting values are tried because the flag has to end up false either way: a network
    // trained earlier is gone by the time the text is refused.
    for (const bool before : {false, true}) {
        SmallBook small;
        const FixedSecond clock(kSecond);
        RecordingTrainingView view;
        // Without a typed value the view throws when it is asked for the count, and the run lets
        // that exception through to its caller.
        view.typed.reset();
        std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(TrainingKind::Rating, 7);
        bool trained = before;
        EXPECT_THROW(RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, view),
                     ViewRefusal);
        // Nothing follows the refused reading: the curves are not cleared, and neither a start nor
        // an end of the progress is recorded.
        EXPECT_EQ(view.calls, (std::vector<std::string>{"typed"}));
        // The member holds the fresh network, which no pass has trained.
        EXPECT_FALSE(trained);
        ASSERT_NE(network, nullptr);
        EXPECT_EQ(WeightBits(*network), FreshWeights(TrainingKind::Rating, 3));
    }
}

TEST(TrainingRun, NegativeProgressMaximumStopsAfterTheCurvesAreCleared) {
    SmallBook small;
    const FixedSecond clock(kSecond);
    RecordingTrainingView view;
    // -2 typed asks for -1 passes, the first count that the progress refuses; -1 typed gives 0 and
    // goes through.
    view.typed = -2;
    std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(TrainingKind::Taste, 7);
    bool trained = true;
    EXPECT_THROW(RunTraining(TrainingKind::Taste, small.catalogue, small.book, network, trained, view),
                 ViewRefusal);
    // The refused start is not recorded, and no end follows it because the progress never began.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"typed", "clear"}));
    EXPECT_TRUE(view.passes.empty());
    EXPECT_FALSE(trained);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(WeightBits(*network), FreshWeights(TrainingKind::Taste, 3));
}

TEST(TrainingRun, AStopBetweenPassesEndsTheRunUntrainedAndAfterTheLastItIsNotAsked) {
    struct Case {
        int32_t typed;
        int stopAfter;
        std::size_t passes;
        bool finished;
    };
    // The first two runs stop early out of 501 passes. In the third, a count of 0 gives a single
    // pass that is also the last, so the request to stop after one pass has no effect and the run
    // counts as finished.
    for (const Case c : {Case{500, 3, 3, false}, Case{500, 1, 1, false}, Case{0, 1, 1, true}}) {
        SCOPED_TRACE(c.stopAfter);
        SmallBook small;
        RecordingTrainingView view;
        view.typed = c.typed;
        view.stopAfter = c.stopAfter;
        std::unique_ptr<CNeuralNet> network;
        // Starting from true shows that a stopped run clears the flag itself and does not merely
        // leave it alone.
        bool trained = true;
        RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, view);
        ASSERT_EQ(view.passes.size(), c.passes);
        EXPECT_EQ(view.passes.back().last, c.finished);
        EXPECT_EQ(trained, c.finished);
        EXPECT_EQ(view.title.has_value(), c.finished);
        // The progress is announced with the full number of passes, 501 for a typed 500, even when
        // the run stops after three. A stopped run sets no title but still ends the progress.
        std::vector<std::string> calls{"typed", "clear", "start " + std::to_string(PassCount(c.typed))};
        if (c.finished) {
            calls.push_back("title");
        }
        calls.push_back("end");
        EXPECT_EQ(view.calls, calls);
        ASSERT_NE(network, nullptr);
    }
}

TEST(TrainingRun, ARunTheMemoryCannotHoldIsRefusedBeforeTheOldNetworkGoes) {
    SmallBook small;
    const std::size_t needed = TrainingRunBytes(TrainingKind::Rating, 3, 2);
    const std::size_t held = NetworkBytes(TrainingKind::Rating, 1);
    // The sizes are unsigned, so this check also keeps the subtraction below from wrapping around
    // to a huge number.
    ASSERT_GT(needed, held);
    // Exactly one byte too little: the free memory plus what the old network occupies comes to
    // needed - 1.
    uint64_t available = needed - held - 1;
    // The probe reads the variable by reference, so assigning to it later changes what the second
    // run sees.
    SetMemoryProbe([&available] { return std::optional<uint64_t>(available); });
    std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(TrainingKind::Rating, 1);
    const CNeuralNet* before = network.get();
    bool trained = true;
    RecordingTrainingView refused;
    RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, refused);
    // The refusal comes before the count is even read, so the view gets a message and nothing
    // else.
    EXPECT_EQ(refused.calls, (std::vector<std::string>{"tell"}));
    ASSERT_EQ(refused.messages.size(), 1u);
    // Both figures read 1 Mo because they differ by far less than the unit shown.
    EXPECT_EQ(refused.messages[0],
              "Mémoire insuffisante pour l'apprentissage du réseau des notes : il faudrait "
              "environ 1 Mo, mais seulement 1 Mo sont disponibles.");
    // The same address, not just equal weights, shows that the old network was never released.
    EXPECT_EQ(network.get(), before);
    EXPECT_TRUE(trained);

    // What the old network gives back when it is released counts as available.
    available = needed - held;
    RecordingTrainingView accepted;
    accepted.typed = 0;
    RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, accepted);
    EXPECT_TRUE(accepted.messages.empty());
    EXPECT_EQ(accepted.passes.size(), 1u);
    EXPECT_TRUE(trained);
    // The probe refers to a local variable of this test, so it has to be removed before that
    // variable goes out of scope.
    SetMemoryProbe({});
}

TEST(TrainingRun, AnAllocationThatFailsIsReportedInFrench) {
    SmallBook small;
    RecordingTrainingView view;
    // The failure strikes when the count is read, at which point the network has already been
    // replaced. That is why the flag must be false at the end.
    view.outOfMemory = true;
    std::unique_ptr<CNeuralNet> network;
    bool trained = true;
    try {
        RunTraining(TrainingKind::Taste, small.catalogue, small.book, network, trained, view);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Mémoire insuffisante pour l'apprentissage du réseau du goût.");
    }
    EXPECT_FALSE(trained);
}

TEST(TrainingRun, EmptyBookIsRefusedBeforeAnythingChanges) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 2}});
    const CocktailBook book;
    RecordingTrainingView view;
    // A seven-ingredient network cannot be mistaken for one built from this one-ingredient
    // catalogue. Its sizes and weights must both survive the refusal.
    std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(TrainingKind::Rating, 7);
    const std::vector<uint32_t> before = WeightBits(*network);
    bool trained = false;
    RunTraining(TrainingKind::Rating, catalogue, book, network, trained, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"tell"}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "Le livre ne contient aucun cocktail : il n'y a rien à apprendre.");
    EXPECT_FALSE(trained);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->LayerSizes, (std::vector<uint32_t>{7, 21, 1}));
    EXPECT_EQ(WeightBits(*network), before);
}

TEST(TrainingRun, SingleCocktailHasNoSpread) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 2}, {"Tonic", 3}});
    CocktailBook book;
    book.Add("Gin tonic", MakeCocktail({{2, 40}, {3, 60}}, 0.8f));
    RecordingTrainingView view;
    view.typed = 20;
    std::unique_ptr<CNeuralNet> network;
    bool trained = false;
    RunTraining(TrainingKind::Rating, catalogue, book, network, trained, view);
    ASSERT_EQ(view.passes.size(), 21u);
    for (const PassReport& pass : view.passes) {
        // The spread is the largest error of the pass minus the smallest. With one cocktail they
        // are the same number, so the result is exactly 0 in each of the 21 passes, whatever the
        // network has learned.
        EXPECT_EQ(Bits(pass.spread), Bits(0.0f));
        EXPECT_GT(pass.mean, 0.0f);
    }
}

// Cocktails without lines have all-zero inputs: the network outputs 0 and learns nothing from them, so
// each error is exactly the sum of the targets and the pass statistics can be worked out by hand.
TEST(TrainingRun, PassSumIsRoundedToAFloatAtEveryStepInBookOrder) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 2}});
    // Floats just above 0.5 lie 2^-24 apart, so 2^-25 is half a step. Added to 0.5 it is lost each
    // time, but the two small values added together first would make 2^-24 and survive. The result
    // thus reveals both the order of the sum and its rounding.
    const float tiny = 0x1p-25f;
    CocktailBook book;
    book.Add("a", MakeCocktail({}, 0.5f));
    book.Add("b", MakeCocktail({}, tiny));
    book.Add("c", MakeCocktail({}, tiny));
    RecordingTrainingView view;
    view.typed = 2;
    std::unique_ptr<CNeuralNet> network;
    bool trained = false;
    RunTraining(TrainingKind::Rating, catalogue, book, network, trained, view);
    ASSERT_EQ(view.passes.size(), 3u);
    // 0.5 + 2^-25 is a tie that rounds back to 0.5, twice.
    const float mean = 0.5f / 3.0f;
    // Makes sure the example can tell the two methods apart: a sum kept in double and rounded at
    // the end gives another mean.
    EXPECT_NE(Bits(mean), Bits(static_cast<float>((0.5 + 2.0 * static_cast<double>(tiny)) / 3.0)));
    for (const PassReport& pass : view.passes) {
        EXPECT_EQ(Bits(pass.mean), Bits(mean));
        // Below 0.5 floats lie 2^-25 apart, so this difference is exact.
        EXPECT_EQ(Bits(pass.spread), Bits(0.5f - tiny));
    }
}

TEST(TrainingRun, TasteMeanDividesByFiveTimesTheBook) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 2}});
    CocktailBook book;
    const std::vector<float> first{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    const std::vector<float> second{0.9f, 0.0f, 0.7f, 0.05f, 0.33f};
    book.Add("a", MakeCocktail({}, 0.0f, first));
    book.Add("b", MakeCocktail({}, 0.0f, second));
    // Adds up one cocktail's error as a float, criterion by criterion in order. An output of 0
    // makes each error the target itself.
    const auto errorOf = [](const std::vector<float>& targets) {
        float error = 0;
        for (const float t : targets) {
            error = std::fabs(t) + error;
        }
        return error;
    };
    const float e0 = errorOf(first);
    const float e1 = errorOf(second);
    RecordingTrainingView view;
    view.typed = 0;
    std::unique_ptr<CNeuralNet> network;
    bool trained = false;
    RunTraining(TrainingKind::Taste, catalogue, book, network, trained, view);
    ASSERT_EQ(view.passes.size(), 1u);
    // The two errors are about 1.5 and 1.98. Two cocktails with five criteria each give the
    // divisor 10 and a mean near 0.348.
    EXPECT_EQ(Bits(view.passes[0].mean), Bits((e1 + e0) / 10.0f));
    // The spread compares whole cocktails and is not divided by five: 1.98 - 1.5 is about 0.48.
    EXPECT_EQ(Bits(view.passes[0].spread), Bits(e1 - e0));
}

// Network {1, 3, 1} with gap-0 weights 0.25 and gap-1 weights 0.5; "a" is all Gin and learned first,
// "b" has no lines, so its error is its Note whatever the first step changed.
TEST(TrainingRun, PassMeanMatchesAHandComputationWithFixedWeights) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 2}});
    CocktailBook book;
    // "b" is added first although "a" is learned first, so the book's order is not the order of
    // insertion.
    book.Add("b", MakeCocktail({}, 0.25f));
    book.Add("a", MakeCocktail({{2, 100}}, 0.9f));
    const TrainingSet set = BuildTrainingSet(TrainingKind::Rating, catalogue, book);
    std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(TrainingKind::Rating, 1);
    SetWeights(*network, 0, {0.25f, 0.25f, 0.25f});
    SetWeights(*network, 1, {0.5f, 0.5f, 0.5f});
    RecordingPasses passes;
    // The passes are run directly because RunTraining would build a new network and lose the
    // weights set above.
    RunPasses(*network, set, PassMeanDivisor(TrainingKind::Rating, set.rows), 1, passes);
    ASSERT_EQ(passes.reports.size(), 1u);

    // The input neuron applies the sigmoid too. A share of 100 % enters as 1.0 and leaves as about
    // 0.462.
    const float input = Sigmoid(1.0f);
    const float hidden = Sigmoid(input * 0.25f);
    const float product = hidden * 0.5f;
    // The three equal products are added one at a time, starting from 0, because a single
    // multiplication by 3 would be rounded once instead of at each addition.
    float sum = product + 0.0f;
    sum = product + sum;
    sum = product + sum;
    const float output = Sigmoid(sum);
    // The error uses the output from before the weights are corrected. Here the hidden value is
    // about 0.0577, the output about 0.0432 and the error about 0.8568.
    const float errorA = std::fabs(0.9f - output);
    const float errorB = 0.25f;
    const float total = errorB + errorA;
    // (0.25 + 0.8568) / 2 gives a mean of about 0.553, and the spread is about 0.607.
    EXPECT_EQ(Bits(passes.reports[0].mean), Bits(total / 2.0f));
    EXPECT_EQ(Bits(passes.reports[0].spread), Bits(errorA - errorB));
    EXPECT_TRUE(passes.reports[0].last);
}

TEST(TrainingRun, SecondRunStartsFromFreshWeights) {
    SmallBook small;
    // One fixed second covers both runs, so that both networks draw the same starting weights.
    const FixedSecond clock(kSecond);
    std::unique_ptr<CNeuralNet> network;
    bool trained = false;
    RecordingTrainingView first;
    first.typed = 5;
    RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, first);
    RecordingTrainingView second;
    second.typed = 5;
    // The second run receives the network that the first has trained. Had it gone on learning from
    // there, its curve would differ from the first one.
    RunTraining(TrainingKind::Rating, small.catalogue, small.book, network, trained, second);
    ASSERT_EQ(first.passes.size(), second.passes.size());
    for (std::size_t p = 0; p < first.passes.size(); ++p) {
        EXPECT_EQ(Bits(first.passes[p].mean), Bits(second.passes[p].mean));
        EXPECT_EQ(Bits(first.passes[p].spread), Bits(second.passes[p].spread));
    }
}

TEST(TrainingRun, TitleHasFourDecimalsLikePrintf) {
    // 0.03125 is exact in binary, so four decimals meet a true tie, which goes to the even digit:
    // 0.0312 and not 0.0313.
    EXPECT_EQ(TrainingTitle(0.5f, 0.03125f), "Last moy: 0.5000\nLast Max-Min: 0.0312");
    // The list includes values close to a rounding limit, such as 0.12345 and 0.99995, where a
    // home-made rounding would most easily part from printf.
    for (const float value : {0.0f, 0.123449996f, 0.12345f, 1.0f / 3.0f, 0.99995f, 2.5e-5f, 7.25f}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "Last moy: %0.4f\nLast Max-Min: %0.4f",
                      static_cast<double>(value), static_cast<double>(value));
        EXPECT_EQ(TrainingTitle(value, value), expected) << value;
    }
}

namespace {

// A floating-point error of a training run names the cocktail being learned and what of it the networks
// cannot learn, both for the window's run and for the one without a window, and so does the report.
TEST(TrainingRun, AFloatingPointErrorNamesTheCocktailWhoseLineCausedIt) {
    const IngredientCatalogue catalogue = MakeCatalogue({{"Citron", 1}, {"Gin", 2}});
    CocktailBook book;
    book.Add("Gimlet", MakeCocktail({{2, 60}, {1, 40}}, 0.8f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    // The cocktail at fault is the second of the book, so blaming the first one by default would
    // fail. The message's "n° 2" counts the lines of the cocktail from one: it means Citron, whose
    // own number is 1.
    book.Add("Sour", MakeCocktail({{2, 50}, {1, 2000000000}}, 0.4f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    const std::string expected = "Débordement en virgule flottante en apprenant le cocktail « Sour » : son "
                                 "ingrédient n° 2 a une part de 2000000000 %, hors de 0 à 100";
    for (const TrainingKind kind : {TrainingKind::Rating, TrainingKind::Taste}) {
        RandomGenerator weights;
        weights.Reseed(3);
        try {
            TrainNetwork(kind, catalogue, book, 5, weights);
            ADD_FAILURE() << "no floating-point error";
        } catch (const CocktailFloatError& error) {
            EXPECT_EQ(error.what(), expected);
            // Rows count from zero in book order, which makes "Sour" row 1.
            EXPECT_EQ(error.Row(), 1u);
            EXPECT_EQ(error.kind(), FloatError::Kind::Overflow);
        }
    }
    try {
        // The flag stays false, so the report can end early through the error but not through a
        // cancellation.
        const std::atomic<bool> cancel{false};
        RunModelReport(CopyReportBook(catalogue, book), {5, 1}, [](uint64_t, uint64_t) {}, cancel);
        ADD_FAILURE() << "no floating-point error";
    } catch (const CocktailFloatError& error) {
        // The whole text is compared, so the report's message must end at the cocktail's name,
        // without the clause about the ingredient.
        EXPECT_EQ(std::string(error.what()), "Débordement en virgule flottante en apprenant le cocktail « Sour »");
    }
}

} // namespace

TEST(TrainingRun, RunsSharedAmongThreadsLearnTheSameWeightsAndCurves) {
    // A catalogue big enough for both networks' steps to be shared, and a few cocktails over it. (Networks this
    // wide saturate their output at once, so their weights barely move: the values of steps that change
    // weights are compared in the engine's own tests.)
    constexpr int32_t kIngredients = 940;
    std::vector<std::pair<std::string, int32_t>> entries;
    for (int32_t k = 0; k < kIngredients; ++k)
        entries.emplace_back("Ingredient " + std::to_string(k), k + 1);
    const IngredientCatalogue catalogue = MakeCatalogue(entries);
    CocktailBook book;
    // The remainder keeps each ingredient number between 1 and 940, and the amounts of each
    // cocktail add up to 100.
    for (int32_t c = 0; c < 12; ++c)
        book.Add("Cocktail " + std::to_string(c),
                 MakeCocktail({{(c * 37) % kIngredients + 1, 50}, {(c * 91 + 5) % kIngredients + 1, 30},
                               {(c * 13 + 200) % kIngredients + 1, 20}},
                              c % 3 == 0 ? 0.3f : 0.8f, {0.5f, 0.4f, 0.6f, 0.2f, 0.7f}));
    for (const TrainingKind kind : {TrainingKind::Rating, TrainingKind::Taste}) {
        const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, kIngredients);
        // Guards the purpose of the test: with a first gap below this size the threads would not
        // share the step, and equal results would prove nothing.
        ASSERT_GE(std::size_t{sizes[0]} * sizes[1] * sizeof(Link), CNeuralNet::SharedGapBytes);
        std::vector<std::vector<uint32_t>> weights;
        std::vector<std::vector<float>> means;
        for (const uint32_t threads : {1u, 3u}) {
            // The clock is fixed anew for each run, so the runs with one and with three threads
            // start from identical weights.
            const FixedSecond clock(kSecond);
            RecordingTrainingView view;
            view.typed = 3;
            std::unique_ptr<CNeuralNet> network;
            bool trained = false;
            RunTraining(kind, catalogue, book, network, trained, view, {}, threads);
            ASSERT_TRUE(trained);
            weights.push_back(WeightBits(*network));
            means.emplace_back();
            for (const PassReport& pass : view.passes)
                means.back().push_back(pass.mean);
        }
        // Index 0 is the run with one thread and index 1 the run with three. Bit equality means
        // that the split may not change the order in which floats are added.
        EXPECT_EQ(weights[0], weights[1]);
        ASSERT_EQ(means[0].size(), 4u);
        for (std::size_t p = 0; p < means[0].size(); ++p)
            EXPECT_EQ(Bits(means[0][p]), Bits(means[1][p])) << "pass " << p;
    }
}
