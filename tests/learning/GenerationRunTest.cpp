/*
 * Runs cocktail generation against a recording view and checks both the outcome and the exact
 * order of the calls made on that view. The early tests share a small hand-weighted pair of
 * networks and hold the clock at a fixed second, because the run seeds its random draws from the
 * current second. The later ones go below the view to MakeTries, feeding an observer and comparing
 * the tries with a plain reference: forward passes on a twin pair of networks, or a loop that
 * scores one candidate at a time. Floats are mostly compared as bit patterns, so a result that is
 * merely close fails.
 */
#include "learning/GenerationRun.h"
#include "learning/TrainingRun.h"

#include "LearningFixtures.h"
#include "RecordingViews.h"
#include "neural/FloatError.h"
#include "neural/Random.h"
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>

namespace {

// Below 2^32, so the cast to uint32_t that seeds the comparison generator keeps the value
// unchanged.
constexpr int64_t kSecond = 1'650'000'000;

// Five ingredients and two networks sized for them, built in the fixed second. The rating network
// predicts a negative rating for candidates rich in the first three positions, so the gate at 0 lets
// some candidates through and stops others.
struct Generator {
    // The number of entries must equal the input count of 5 given to both networks below; a run
    // refuses a catalogue of another size.
    IngredientCatalogue catalogue =
        MakeCatalogue({{"Whisky", 5}, {"Tonic", 3}, {"Citron", 1}, {"Vodka", 4}, {"Gin", 2}});
    std::unique_ptr<CNeuralNet> notes;
    std::unique_ptr<CNeuralNet> gout;

    // The clock object lives until the end of the constructor, so both networks are built while
    // the second is held.
    Generator() {
        const FixedSecond clock(kSecond);
        notes = MakeTrainingNetwork(TrainingKind::Rating, 5);
        gout = MakeTrainingNetwork(TrainingKind::Taste, 5);
        // One weight for each pair of the 5 inputs and the 15 neurons of the next layer, 75 in
        // all.
        std::vector<float> weights(5 * 15);
        for (std::size_t e = 0; e < weights.size(); ++e) {
            // Weights are grouped by target neuron, so e % 5 is the input: e = 0, 1, 2 get -0.4, e
            // = 3, 4 get 0.3, and e = 5 starts again at the first input for the next neuron.
            weights[e] = e % 5 < 3 ? -0.4f : 0.3f;
        }
        SetWeights(*notes, 0, weights);
        // Equal positive weights into the single output, so this group does not reverse the sign
        // produced by the first one.
        SetWeights(*notes, 1, std::vector<float>(15, 0.5f));
    }

    // The pointers are borrowed from the unique_ptr members, so the Generator must outlive the
    // returned struct. Both flags say the networks are trained.
    GenerationNetworks Networks() const { return {notes.get(), true, gout.get(), true}; }
};

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals itself
// when its bits match.
std::vector<uint32_t> AllBits(const std::vector<float>& values) {
    std::vector<uint32_t> bits;
    for (const float v : values) {
        bits.push_back(Bits(v));
    }
    return bits;
}

std::vector<uint32_t> WeightBits(const CNeuralNet& net) {
    std::vector<uint32_t> bits;
    // A network of L layers has L - 1 groups of links. Adding 1 on the left avoids the unsigned
    // wrap that LayerCount - 1 would give for zero layers.
    for (std::size_t g = 0; g + 1 < net.LayerCount; ++g) {
        // Widening the first factor makes the product a size_t, whatever the type of the layer
        // sizes.
        for (std::size_t e = 0; e < std::size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1]; ++e) {
            bits.push_back(Bits(net.Links[g][e].Weight));
        }
    }
    return bits;
}

// The view is taken by value and handed back, so a caller can run the same settings twice, each
// time from an unused recording. The clock must stay held for the whole run, since the run takes
// its seed from it.
RecordingGenerationView Generate(const Generator& generator, RecordingGenerationView view) {
    const FixedSecond clock(kSecond);
    RunGeneration(generator.Networks(), generator.catalogue, view);
    return view;
}

} // namespace

// With no criterion ticked, all passing candidates are at distance 0. Keeping the first one
// therefore shows that a later candidate must be strictly closer to replace the one held.
TEST(GenerationRun, WithNoBoxTickedTheFirstCandidateThatPassesIsKept) {
    const Generator generator;
    RecordingGenerationView view;
    view.wanted.rating = 0;
    view.tries = 200;
    view = Generate(generator, view);
    // The settings are read before the old output is cleared, and the result is shown after the
    // end of the tries is announced.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"lines", "wanted", "tries", "clear", "start 200", "end", "result"}));
    ASSERT_EQ(view.candidates.size(), 200u);
    EXPECT_EQ(view.ratings.size(), 200u);
    const auto first = std::find(view.passed.begin(), view.passed.end(), true);
    ASSERT_NE(first, view.passed.end());
    const std::size_t index = static_cast<std::size_t>(first - view.passed.begin());
    // Some candidates were stopped before the first one passed, and several passed after it.
    EXPECT_GT(index, 0u);
    EXPECT_GT(std::count(view.passed.begin(), view.passed.end(), true), 10);
    // A distance is reported for passing tries and for no others, so the two counts must agree.
    EXPECT_EQ(view.distances.size(),
              static_cast<std::size_t>(std::count(view.passed.begin(), view.passed.end(), true)));
    for (const float d : view.distances) {
        EXPECT_EQ(Bits(d), Bits(0.0f));
    }
    ASSERT_TRUE(view.result.has_value());
    EXPECT_EQ(*view.result, GeneratedRows(view.candidates[index], generator.catalogue));
    // Each rating is the network's for that candidate's vector alone: the run's vector is rebuilt right.
    std::vector<float> vector(generator.catalogue.Count());
    // Replays the recorded candidates through the rating network. A run that left shares of an
    // earlier candidate in its input vector would give different bits here.
    for (std::size_t t = 0; t < view.candidates.size(); ++t) {
        EXPECT_EQ(view.passed[t], PassesRatingGate(0, view.ratings[t])) << t;
        BuildCandidateVector(view.candidates[t], static_cast<uint16_t>(vector.size()), vector.data());
        float rating = 0;
        generator.notes->Propagate(vector.data(), &rating);
        EXPECT_EQ(Bits(view.ratings[t]), Bits(rating)) << t;
    }
}

TEST(GenerationRun, TickedCriteriaKeepTheEarliestClosestCandidate) {
    const Generator generator;
    RecordingGenerationView view;
    view.wanted.rating = 0;
    // With the ticks below, the first and last values (90 and 30) are the ones that count; the
    // other three are unticked.
    view.wanted.taste = {90, 10, 50, 50, 30};
    view.wanted.ticked = {true, false, false, false, true};
    view.tries = 300;
    view = Generate(generator, view);
    // Distances hold no entry for stopped tries, so this list maps a distance's index back to its
    // try. If tries 1 and 3 of four pass, it holds {1, 3}, and the distance at index 1 belongs to
    // try 3.
    std::vector<std::size_t> passedTries;
    for (std::size_t t = 0; t < view.passed.size(); ++t) {
        if (view.passed[t]) {
            passedTries.push_back(t);
        }
    }
    ASSERT_EQ(passedTries.size(), view.distances.size());
    ASSERT_FALSE(passedTries.empty());
    // min_element returns the first of several equal minima, which is the same tie rule as the
    // run's: the earliest closest candidate wins.
    const auto best = std::min_element(view.distances.begin(), view.distances.end());
    const std::size_t bestTry = passedTries[static_cast<std::size_t>(best - view.distances.begin())];
    ASSERT_TRUE(view.result.has_value());
    EXPECT_EQ(*view.result, GeneratedRows(view.candidates[bestTry], generator.catalogue));
    // Even the best distance is above zero, so the ticked criteria really took part, unlike in a
    // run with nothing ticked.
    EXPECT_GT(*best, 0.0f);
}

// A run where nothing passes still rates all its tries and announces its end, but makes no
// "result" call.
TEST(GenerationRun, WantedRatingOfOneHundredLetsNothingThrough) {
    const Generator generator;
    RecordingGenerationView view;
    view.wanted.rating = 100;
    view.tries = 150;
    view = Generate(generator, view);
    EXPECT_EQ(view.ratings.size(), 150u);
    EXPECT_TRUE(view.distances.empty());
    EXPECT_EQ(std::count(view.passed.begin(), view.passed.end(), true), 0);
    EXPECT_FALSE(view.result.has_value());
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"lines", "wanted", "tries", "clear", "start 150", "end"}));
}

TEST(GenerationRun, TwoRunsInTheSameSecondGiveTheSameResult) {
    const Generator generator;
    RecordingGenerationView settings;
    settings.wanted.rating = 0;
    settings.wanted.ticked = {false, true, true, false, false};
    settings.tries = 100;
    const RecordingGenerationView first = Generate(generator, settings);
    // Something else draws from the generator in between; the run reseeds.
    ProgramRandom().Draw();
    const RecordingGenerationView second = Generate(generator, settings);
    EXPECT_EQ(AllBits(first.ratings), AllBits(second.ratings));
    EXPECT_EQ(AllBits(first.distances), AllBits(second.distances));
    // Equal ratings alone could hide different draws, so the candidates themselves are compared
    // too.
    EXPECT_EQ(first.candidates, second.candidates);
    ASSERT_TRUE(first.result.has_value());
    EXPECT_EQ(first.result, second.result);
    // The first candidate comes from the generator reseeded with that second.
    RandomGenerator random;
    random.Reseed(static_cast<uint32_t>(kSecond));
    Candidate expected;
    // The 5 and the 3 must match the catalogue's size and the view's line count, which these
    // settings leave at its default. Another count would consume the draws differently.
    DrawCandidate([&random] { return random.Draw(); }, 5, 3, expected);
    EXPECT_EQ(first.candidates.front(), expected);
}

// Both runs start from the same seed, so the first 37 tries of 2000 are the same as a run of 37.
// The stopped run must therefore match the whole one in everything but the announced count.
TEST(GenerationRun, AStopBetweenTriesKeepsTheBestOfTheTriesMade) {
    const Generator generator;
    RecordingGenerationView settings;
    settings.wanted.rating = 0;
    settings.wanted.ticked = {true, false, true, false, true};
    settings.tries = 37;
    const RecordingGenerationView whole = Generate(generator, settings);
    settings.tries = 2000;
    settings.stopAfter = 37;
    const RecordingGenerationView stopped = Generate(generator, settings);
    EXPECT_EQ(stopped.candidates, whole.candidates);
    EXPECT_EQ(AllBits(stopped.ratings), AllBits(whole.ratings));
    EXPECT_EQ(AllBits(stopped.distances), AllBits(whole.distances));
    ASSERT_TRUE(stopped.result.has_value());
    EXPECT_EQ(stopped.result, whole.result);
    // "start" carries the 2000 tries asked for, not the 37 made, and a stopped run still ends and
    // shows its result.
    EXPECT_EQ(stopped.calls,
              (std::vector<std::string>{"lines", "wanted", "tries", "clear", "start 2000", "end", "result"}));
}

TEST(GenerationRun, NetworksAreOnlyRead) {
    const Generator generator;
    // Copies of the weights taken before the run; the networks are reached through pointers, so
    // the const Generator alone would not protect them.
    const std::vector<uint32_t> notes = WeightBits(*generator.notes);
    const std::vector<uint32_t> gout = WeightBits(*generator.gout);
    RecordingGenerationView view;
    view.wanted.rating = 0;
    view.wanted.ticked = {true, true, true, true, true};
    view.tries = 50;
    Generate(generator, view);
    EXPECT_EQ(WeightBits(*generator.notes), notes);
    EXPECT_EQ(WeightBits(*generator.gout), gout);
}

// Eight lines over five ingredients must repeat at least three positions.
TEST(GenerationRun, MoreLinesThanIngredientsRepeatPositions) {
    const Generator generator;
    RecordingGenerationView view;
    view.wanted.rating = 0;
    view.lines = 8;
    view.tries = 40;
    view = Generate(generator, view);
    ASSERT_TRUE(view.result.has_value());
    int32_t total = 0;
    for (const GeneratedRow& row : *view.result) {
        // Shares come in tenths, so the percents are multiples of 10, and they must still add up
        // to 100 when positions repeat.
        EXPECT_EQ(row.percent % 10, 0);
        total += row.percent;
    }
    EXPECT_EQ(total, 100);
    EXPECT_LE(view.result->size(), 8u);
    // The candidate keeps all eight drawn positions, repeats included, while the rows shown may be
    // fewer.
    EXPECT_EQ(view.candidates.front().positions.size(), 8u);
}

TEST(GenerationRun, UntrainedNetworksAreRefusedFirst) {
    const Generator generator;
    struct Case {
        bool notesOk;
        bool goutOk;
        bool present;
    };
    // The last case leaves both flags true but removes a network, so the flags alone are not
    // enough to let a run start.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{false, false, true},
                         Case{true, true, false}}) {
        GenerationNetworks networks = generator.Networks();
        networks.notesOk = c.notesOk;
        networks.goutOk = c.goutOk;
        if (!c.present) {
            networks.gout = nullptr;
        }
        RecordingGenerationView view;
        RunGeneration(networks, generator.catalogue, view);
        // The message is the sole call: the refusal comes before even the line count is read.
        EXPECT_EQ(view.calls, (std::vector<std::string>{"tell"}));
        EXPECT_EQ(view.messages, (std::vector<std::string>{"Vous n'avez pas encore équilibré les RNA!"}));
    }
}

TEST(GenerationRun, SettingsItCannotDrawFromAreRefusedBeforeAnythingChanges) {
    const Generator generator;
    // 65536 is one more than a uint16_t can hold, and narrowing it would give 0. The other two
    // values ask for no lines at all.
    for (const int32_t lines : {0, -1, 65536}) {
        RecordingGenerationView view;
        view.lines = lines;
        RunGeneration(generator.Networks(), generator.catalogue, view);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"lines", "tell"})) << lines;
        ASSERT_EQ(view.messages.size(), 1u);
        // The wording is left open here; the test requires one message that is not empty.
        EXPECT_FALSE(view.messages[0].empty());
    }
    // An empty catalogue, and networks sized for another catalogue.
    const IngredientCatalogue empty;
    const IngredientCatalogue four = MakeCatalogue({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    // The view keeps its default line count, so these refusals come from the catalogue: no
    // ingredients, or 4 against networks with 5 inputs.
    for (const IngredientCatalogue* catalogue : {&empty, &four}) {
        RecordingGenerationView view;
        RunGeneration(generator.Networks(), *catalogue, view);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"lines", "tell"}));
    }
}

TEST(GenerationRun, ErrorsStopAtTheirStep) {
    const Generator generator;
    {
        RecordingGenerationView view;
        // An empty setting makes the view throw ViewRefusal when it is read. The exception must
        // leave RunGeneration with no further call on the view, not even "end".
        view.lines.reset();
        EXPECT_THROW(RunGeneration(generator.Networks(), generator.catalogue, view), ViewRefusal);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"lines"}));
    }
    {
        RecordingGenerationView view;
        // The try count is read last, so the failure comes after "wanted" but before "clear":
        // output already on display is left alone.
        view.tries.reset();
        EXPECT_THROW(RunGeneration(generator.Networks(), generator.catalogue, view), ViewRefusal);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"lines", "wanted", "tries"}));
    }
    {
        RecordingGenerationView view;
        // A negative count is refused after the clear and before a start is recorded, so no try is
        // made.
        view.tries = -1;
        EXPECT_THROW(RunGeneration(generator.Networks(), generator.catalogue, view), ViewRefusal);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"lines", "wanted", "tries", "clear"}));
        EXPECT_TRUE(view.ratings.empty());
    }
    {
        RecordingGenerationView view;
        view.wanted.rating = 0;
        // Zero is a valid count: the run starts and ends normally, with no rating and no result.
        view.tries = 0;
        RunGeneration(generator.Networks(), generator.catalogue, view);
        EXPECT_EQ(view.calls,
                  (std::vector<std::string>{"lines", "wanted", "tries", "clear", "start 0", "end"}));
        EXPECT_TRUE(view.ratings.empty());
    }
}

namespace {

// Records each try's candidate, rating and (when it passed) predicted taste.
struct TasteRecorder : TryObserver {
    std::vector<Candidate> candidates;
    std::vector<float> ratings;
    std::vector<std::vector<float>> tastes;
    void Rated(float) override {}
    void Measured(float) override {}
    void TryDone(const TryReport& report) override {
        // Copies the candidate out of the report, so the record does not depend on how long the
        // report's pointer stays valid.
        candidates.push_back(*report.candidate);
        ratings.push_back(report.rating);
        // A stopped try has a null taste. Both ends of the range are then null, giving an empty
        // vector, so the three lists stay aligned by try index.
        tastes.emplace_back(report.taste == nullptr ? nullptr : report.taste,
                            report.taste == nullptr ? nullptr : report.taste + kTasteCriteria);
    }
};

// Every field of every neuron and link, as bits.
std::vector<uint32_t> RecordBits(const CNeuralNet& net) {
    // Values are laid out in a fixed order, neurons by layer and then links by group, so two
    // networks of the same shape can be compared element by element.
    std::vector<uint32_t> bits;
    for (std::size_t i = 0; i < net.LayerCount; ++i) {
        for (std::size_t j = 0; j < net.LayerSizes[i]; ++j) {
            const Neuron& neuron = net.Neurons[i][j];
            bits.insert(bits.end(), {Bits(neuron.Sum), Bits(neuron.Output), Bits(neuron.Delta)});
        }
    }
    for (std::size_t g = 0; g + 1 < net.LayerCount; ++g) {
        for (std::size_t e = 0; e < std::size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1]; ++e) {
            const Link& link = net.Links[g][e];
            bits.insert(bits.end(), {Bits(link.Input), Bits(link.Weight), Bits(link.Product)});
        }
    }
    return bits;
}

// Sparse cocktail-like samples over n ingredients (1 to 4 shares) with targets in [0, 1].
struct Samples {
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> targets;
    Samples(std::size_t n, std::size_t outputs, std::size_t count, uint32_t seed) {
        // The sequence of mt19937 is fixed by the C++ standard, so a given seed yields the same
        // samples on all platforms.
        std::mt19937 random(seed);
        for (std::size_t s = 0; s < count; ++s) {
            std::vector<float> input(n, 0.0f);
            const int lines = 1 + static_cast<int>(random() % 4);
            for (int l = 0; l < lines; ++l) {
                // The share is 0.1 to 1.0 in tenths. A position may be drawn twice, the later
                // share then replacing the earlier one, so a sample can have fewer non-zero inputs
                // than lines.
                input[random() % n] = static_cast<float>(1 + random() % 10) / 10.0f;
            }
            inputs.push_back(input);
            std::vector<float> target(outputs);
            for (float& t : target) {
                // The remainder runs from 0 to 100, so both ends of [0, 1] can occur; 37 gives
                // 0.37.
                t = static_cast<float>(random() % 101) / 100.0f;
            }
            targets.push_back(target);
        }
    }
};

} // namespace

// The tries of a trained pair give, try by try, the outputs the networks' forward pass gives for each
// candidate's vector, and the networks learn afterwards exactly as networks that made those passes
// themselves: every record of both, bit for bit, after more learning steps.
TEST(GenerationRun, TriesGiveTheForwardPassOutputsAndLeaveLaterLearningAsItWas) {
    constexpr std::size_t n = 60;
    const FixedSecond clock(kSecond);
    // The first index is the pair, the second the kind of network. Pair 0 goes through MakeTries
    // and pair 1 through plain forward passes, and both must start out identical.
    std::unique_ptr<CNeuralNet> nets[2][2];
    for (auto& pair : nets) {
        pair[0] = MakeTrainingNetwork(TrainingKind::Rating, n);
        pair[1] = MakeTrainingNetwork(TrainingKind::Taste, n);
    }
    const Samples rating(n, 1, 40, 11), taste(n, kTasteCriteria, 40, 12);
    // Feeds the same samples in the same order to both pairs, so any later difference comes from
    // what happened between the calls to learn.
    const auto learn = [&](int times) {
        for (int pass = 0; pass < times; ++pass) {
            for (std::size_t s = 0; s < rating.inputs.size(); ++s) {
                for (auto& pair : nets) {
                    float error = 0;
                    pair[0]->Learn(rating.inputs[s].data(), rating.targets[s].data(), error);
                    pair[1]->Learn(taste.inputs[s].data(), taste.targets[s].data(), error);
                }
            }
        }
    };
    learn(20);
    WantedCocktail wanted;
    wanted.rating = 30;
    wanted.ticked = {true, true, false, true, false};
    RandomGenerator random;
    random.Reseed(77);
    const std::vector<uint16_t> positions = AllPositions(static_cast<uint16_t>(n));
    TasteRecorder tries;
    MakeTries(*nets[0][0], *nets[0][1], static_cast<uint16_t>(n), 3, 3000, wanted, {random, positions},
              tries);
    ASSERT_EQ(tries.ratings.size(), 3000u);
    std::size_t passed = 0;
    std::vector<float> vector(n);
    for (std::size_t t = 0; t < tries.candidates.size(); ++t) {
        BuildCandidateVector(tries.candidates[t], static_cast<uint16_t>(n), vector.data());
        float expected = 0;
        nets[1][0]->Propagate(vector.data(), &expected);
        EXPECT_EQ(Bits(tries.ratings[t]), Bits(expected)) << t;
        // An empty taste must coincide with a rating the gate stops. This is an assertion because
        // the branch below relies on it.
        ASSERT_EQ(tries.tastes[t].empty(), !PassesRatingGate(wanted.rating, expected)) << t;
        if (!tries.tastes[t].empty()) {
            ++passed;
            std::vector<float> expectedTaste(kTasteCriteria);
            // The twin taste network makes a pass for passing candidates and no others, as the
            // tries do. A pass too many could leave different records for the final comparison.
            nets[1][1]->Propagate(vector.data(), expectedTaste.data());
            EXPECT_EQ(AllBits(tries.tastes[t]), AllBits(expectedTaste)) << t;
        }
    }
    // Both sides of the gate were seen.
    EXPECT_GT(passed, 100u);
    EXPECT_LT(passed, 2900u);
    // Learning resumes from whatever state the tries left behind, so a disturbed record has the
    // chance to show up in the weights as well.
    learn(3);
    for (std::size_t kind = 0; kind < 2; ++kind) {
        EXPECT_EQ(RecordBits(*nets[0][kind]), RecordBits(*nets[1][kind])) << kind;
    }
}

namespace {

// Records the calls of the tries and draws from the generator as the tries given end.
struct DrawingRecorder : TryObserver {
    // Borrowed, and null until the test sets it. It must point at the generator the tries draw
    // from before a listed try ends.
    RandomGenerator* random = nullptr;
    std::vector<int32_t> drawAfter;
    std::vector<float> ratings;
    std::vector<float> distances;
    std::vector<Candidate> candidates;
    void Rated(float rating) override { ratings.push_back(rating); }
    void Measured(float distance) override { distances.push_back(distance); }
    void TryDone(const TryReport& report) override {
        candidates.push_back(*report.candidate);
        // The candidate has just been added, so size - 1 is the index of the try that is ending: 0
        // after the first one.
        if (std::find(drawAfter.begin(), drawAfter.end(), static_cast<int32_t>(candidates.size()) - 1) !=
            drawAfter.end()) {
            random->Draw();
        }
    }
};

// What a run gave: the calls, the error that ended it (if any) and where the generator stands.
struct TriesSeen {
    std::vector<uint32_t> ratings;
    std::vector<uint32_t> distances;
    std::vector<Candidate> candidates;
    // Stays empty when the run finishes all its tries.
    std::optional<FloatError::Kind> error;
    uint32_t state = 0;
};

// The tries made one after the other, each candidate scored as soon as it is drawn, with the same draws
// between tries as the recorder's.
TriesSeen OneByOne(const CNeuralNet& notes, const CNeuralNet& gout, uint16_t n, int32_t tries,
                   const WantedCocktail& wanted, uint32_t seed, const std::vector<int32_t>& drawAfter) {
    TriesSeen seen;
    RandomGenerator random;
    random.Reseed(seed);
    // Each network gets its own working room, because the evaluations take the networks as const.
    EvaluationScratch notesRoom(notes), goutRoom(gout);
    std::vector<float> vector(n);
    std::array<float, kTasteCriteria> taste{};
    try {
        for (int32_t t = 0; t < tries; ++t) {
            Candidate candidate;
            // The 3 lines must match the count given to MakeTries, or the two would draw different
            // candidates from the same seed.
            DrawCandidate([&random] { return random.Draw(); }, n, 3, candidate);
            BuildCandidateVector(candidate, n, vector.data());
            float rating = 0;
            // An error thrown here skips the line that records the rating, so the failing try
            // leaves no trace in any list.
            notes.Evaluate(vector.data(), &rating, notesRoom);
            seen.ratings.push_back(Bits(rating));
            if (PassesRatingGate(wanted.rating, rating)) {
                gout.Evaluate(vector.data(), taste.data(), goutRoom);
                seen.distances.push_back(Bits(TasteDistance(wanted, taste.data())));
            }
            // Recorded once the try is complete. When the taste evaluation throws, the rating is
            // already in and the candidate is not, leaving one more rating than candidates.
            seen.candidates.push_back(candidate);
            if (std::find(drawAfter.begin(), drawAfter.end(), t) != drawAfter.end()) {
                random.Draw();
            }
        }
    } catch (const FloatError& error) {
        seen.error = error.kind();
    }
    // Read after the catch, so it also tells where the generator stood when an error cut the run
    // short.
    seen.state = random.State();
    return seen;
}

} // namespace

// The tries are scored several at a time, yet a run gives, call for call, what tries made one by one give:
// a candidate that makes a network raise its error ends the run at that try (the rating network's error
// before the rating is reported, the taste network's after), in the middle of a batch of tries as at its
// start, with the generator where that try's draws left it; an observer that draws from the generator
// between tries changes the candidates after it.
TEST(GenerationRun, ErrorsAndDrawsBetweenTriesActWhereTheyWouldOneTryAtATime) {
    constexpr uint16_t n = 20;
    constexpr int32_t tries = 100;
    constexpr uint32_t seed = 4321;
    struct Case {
        const char* name;
        int32_t notesOverflow; // the position whose column makes the rating network overflow, or -1
        int32_t goutOverflow;  // the same for the taste network
        std::vector<int32_t> drawAfter;
    };
    // The last case overflows both networks, so which error comes first depends on the candidates
    // drawn; its extra draws come from the ends of tries 2 and 3.
    const Case cases[] = {
        {"RatingNetworkError", 4, -1, {}},
        {"TasteNetworkError", -1, 12, {}},
        {"DrawsBetweenTries", -1, -1, {0, 5, 15, 16, 40}},
        {"DrawsThenAnError", 3, 12, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedSecond clock(kSecond);
        std::unique_ptr<CNeuralNet> notes = MakeTrainingNetwork(TrainingKind::Rating, n);
        std::unique_ptr<CNeuralNet> gout = MakeTrainingNetwork(TrainingKind::Taste, n);
        // Candidates rich in the first eight positions are rated below 0; the column of a position drawn
        // now and then makes a network overflow.
        const auto setUp = [](CNeuralNet& net, int32_t position, bool gated) {
            std::vector<float> weights(std::size_t{n} * net.LayerSizes[1]);
            for (std::size_t e = 0; e < weights.size(); ++e) {
                const std::size_t source = e % n;
                // A position of -1 matches no source, so no column gets the huge weight. In the
                // ungated network the other columns keep the weights it was built with.
                weights[e] = static_cast<int32_t>(source) == position ? 4000.0f
                             : gated                                  ? (source < 8 ? -0.4f : 0.3f)
                                                                      : net.Links[0][e].Weight;
            }
            SetWeights(net, 0, weights);
            if (gated) {
                SetWeights(net, 1, std::vector<float>(net.LayerSizes[1], 0.5f));
            }
        };
        setUp(*notes, c.notesOverflow, true);
        setUp(*gout, c.goutOverflow, false);
        WantedCocktail wanted;
        wanted.rating = 0;
        wanted.ticked = {true, false, true, true, false};
        // The reference run comes first, and the checks that follow prove that the case exercises
        // what it is meant to before MakeTries is compared with it.
        const TriesSeen expected = OneByOne(*notes, *gout, n, tries, wanted, seed, c.drawAfter);
        // Both sides of the gate; an error in the middle of a batch of tries.
        ASSERT_FALSE(expected.distances.empty());
        ASSERT_LT(expected.distances.size(), expected.ratings.size());
        if (expected.error) {
            // The number of completed tries is also the index of the failing one, so a remainder
            // of 0 would put the error at the start of a batch.
            ASSERT_NE(expected.candidates.size() % kEvaluationBatch, 0u);
            // The taste network's error comes after the try's rating was reported, the rating network's
            // before.
            if (c.notesOverflow < 0 || c.goutOverflow < 0) {
                // If the taste network fails at try 7, ratings 0 to 7 have been reported but only
                // 7 candidates completed: 8 against 7. A rating error at the same try gives 7 and
                // 7. The case with both errors is left out, as either may come first.
                ASSERT_EQ(expected.ratings.size(),
                          expected.candidates.size() + (c.notesOverflow < 0 ? 1 : 0));
            }
        }
        RandomGenerator random;
        random.Reseed(seed);
        DrawingRecorder recorder;
        // The recorder and MakeTries share this generator, so a draw at the end of a try shifts
        // the candidates that follow. Candidates drawn ahead for a batch must not survive such a
        // draw.
        recorder.random = &random;
        recorder.drawAfter = c.drawAfter;
        const std::vector<uint16_t> positions = AllPositions(n);
        TriesSeen seen;
        try {
            MakeTries(*notes, *gout, n, 3, tries, wanted, {random, positions}, recorder);
        } catch (const FloatError& error) {
            // Other exceptions are not caught and fail the test. The recorder keeps what was
            // reported before the error.
            seen.error = error.kind();
        }
        seen.ratings = AllBits(recorder.ratings);
        seen.distances = AllBits(recorder.distances);
        seen.candidates = recorder.candidates;
        seen.state = random.State();
        EXPECT_EQ(seen.error, expected.error);
        EXPECT_EQ(seen.ratings, expected.ratings);
        EXPECT_EQ(seen.distances, expected.distances);
        EXPECT_EQ(seen.candidates, expected.candidates);
        // Catches a generator left ahead by draws made for tries that were never reached.
        EXPECT_EQ(seen.state, expected.state);
        // An error must occur exactly when a column was set to overflow; without this check, a
        // case in which neither run failed would still pass the comparisons.
        EXPECT_EQ(seen.error.has_value(), c.notesOverflow >= 0 || c.goutOverflow >= 0);
    }
}
