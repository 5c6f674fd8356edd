// Inventions on the sample book with a thirty-bottle home bar, scored by the predictor and ruled by the
// shipped ingredient table: every proposal of every run follows every rule of a drink.
#include "learning/BarInvention.h"
#include "learning/Predictor.h"

#include "InventionChecks.h"
#include "SavedBook.h"
#include "TestFiles.h"
#include "book/DataFolder.h"
#include "book/HomeBar.h"
#include "knowledge/IngredientKnowledge.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A home bar of the sample book: spirits, liqueurs, vermouths and wine, citrus, syrups, juices, sodas,
// bitters, egg white and mint.
const std::set<int32_t> kHomeBar = {3,  4,  6,  12, 14, 15, 16, 19, 20, 26, 28, 30, 32, 33, 38,
                                    41, 49, 57, 62, 63, 68, 70, 73, 75, 79, 103, 128, 137, 146, 149};

// Gives each test its own copy of the sample book in a temporary folder, then derives the facts
// and the bar from the loaded catalogue. The order in SetUp matters: the facts and the bar
// positions are computed from loaded_, so the book has to be read first.
class SampleInvention : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path iba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";
        for (const char* name : {"ingredients.txt", "cocktails.txt"}) {
            fs::copy_file(iba / name, dir_.Path() / name);
        }
        DataFolder folder(dir_.Path());
        loaded_ = LoadBook(folder);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a book
        // that was read with problems.
        ASSERT_TRUE(loaded_.problems.empty());
        facts_ = DescribeCatalogue(IngredientKnowledge::Shipped(), loaded_.catalogue, loaded_.book, {});
        bar_ = HomeBar(kHomeBar).OwnedPositions(loaded_.catalogue);
        // The set holds thirty ingredient numbers, and this count checks that they gave thirty
        // catalogue positions. From here on the bar is a list of positions, not of numbers.
        ASSERT_EQ(bar_.size(), 30u);
    }
    // Being static, it can be passed by name as the pair test that the rules ask for, with no
    // fixture object attached.
    static bool Classic(std::string_view a, std::string_view b) {
        return IngredientKnowledge::Shipped().ClassicPair(a, b);
    }

    TemporaryFolder dir_;
    LoadedBook loaded_;
    CatalogueFacts facts_;
    std::vector<std::size_t> bar_;
};

TEST_F(SampleInvention, EveryProposalOfTenSeedsAndAFewWantedTastesFollowsEveryRule) {
    // One predictor serves all the runs below, since training depends on neither the line count,
    // the wanted taste nor the seed. That leaves 2 line counts × 3 wants × 10 seeds = 60
    // inventions to compute.
    const Predictor predictor = Predictor::Train(RatedMixes(loaded_.catalogue, loaded_.book), facts_);
    const InventionRules rules(facts_, loaded_.catalogue, loaded_.book, Classic);
    // No taste ticked; fresh; not sweet and long.
    std::vector<WantedPositions> wants(3);
    wants[1].ticked[2] = true;
    wants[1].taste[2] = 80;
    wants[2].ticked[3] = wants[2].ticked[4] = true;
    wants[2].taste[3] = 20;
    wants[2].taste[4] = 70;
    std::size_t variations = 0;
    for (const int32_t lines : {3, 5}) {
        for (WantedPositions& want : wants) {
            want.rating = 0;
            for (uint32_t seed = 1; seed <= 10; ++seed) {
                InventionSettings settings;
                settings.lines = lines;
                settings.seed = seed;
                settings.wanted = WantedFromPositions(want);
                const InventionOutcome outcome =
                    Invent(predictor, rules, loaded_.catalogue, loaded_.book, bar_, settings);
                SCOPED_TRACE(testing::Message() << "lines " << lines << ", seed " << seed);
                EXPECT_EQ(outcome.refusal, std::nullopt);
                // The number of proposals is checked fatally, because the checks that follow would
                // pass trivially on an empty list.
                ASSERT_EQ(outcome.proposals.size(), kInventedProposals);
                ExpectEveryRule(facts_, loaded_.catalogue, loaded_.book, Classic, bar_,
                                static_cast<std::size_t>(lines), outcome.proposals);
                for (const InventedProposal& p : outcome.proposals) {
                    // The stored prediction must equal a new one for the same mix exactly, so a
                    // mix may not be changed after it has been scored without being scored again.
                    EXPECT_EQ(p.prediction, predictor.Predict(p.mix));
                    variations += p.idea == ProposalIdea::Variation ? 1 : 0;
                }
            }
        }
    }
    // Variations are counted over all sixty runs, because a single run need not contain one. At
    // least one is required, or the rule checks would have said nothing about that kind of idea.
    EXPECT_GT(variations, 0u);
}

// No predictor is passed in here: each call learns from the book by itself. Equal mixes and equal
// predictions therefore show that both the learning and the search repeat for a given seed.
TEST_F(SampleInvention, TheDialogsInventionLearnsTheBookAndRepeatsWithTheSeed) {
    InventionSettings settings;
    settings.seed = 42;
    const InventionOutcome first =
        InventWithPredictor(facts_, Classic, loaded_.catalogue, loaded_.book, bar_, settings);
    ASSERT_EQ(first.proposals.size(), kInventedProposals);
    const InventionOutcome again =
        InventWithPredictor(facts_, Classic, loaded_.catalogue, loaded_.book, bar_, settings);
    ASSERT_EQ(again.proposals.size(), kInventedProposals);
    for (std::size_t k = 0; k < kInventedProposals; ++k) {
        EXPECT_EQ(again.proposals[k].mix, first.proposals[k].mix);
        EXPECT_EQ(again.proposals[k].prediction, first.proposals[k].prediction);
    }
    // A bar of syrup and soda water is refused with its reason.
    const std::vector<std::size_t> sweet = HomeBar({28, 68}).OwnedPositions(loaded_.catalogue);
    // A bar that cannot give a drink is reported through the outcome's refusal text, not through
    // an exception.
    EXPECT_EQ(InventWithPredictor(facts_, Classic, loaded_.catalogue, loaded_.book, sweet, settings).refusal,
              std::string(kNoBaseInBar));
}

} // namespace
