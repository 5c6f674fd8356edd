// Cocktails invented from the bar: drawn among its ingredients, scored as the generator scores, the best
// distinct mixes that the book does not hold.
#include "learning/Invention.h"
#include "learning/Fractions.h"
#include "learning/TrainingRun.h"

#include "LearningFixtures.h"
#include "RecordingViews.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

using Mix = std::map<std::size_t, int32_t>;

// A candidate's ingredients with their summed percents, those summing to 0 left out.
Mix MixOf(const Candidate& candidate) {
    Mix mix;
    for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
        mix[candidate.positions[j]] += WholePercent(candidate.shares[j]);
    }
    std::erase_if(mix, [](const auto& part) { return part.second == 0; });
    return mix;
}

// Five ingredients (Citron 0, Gin 1, Tonic 2, Vodka 3, Whisky 4) and two networks for them whose
// weights come from a generator of their own. The rating network predicts a negative rating for
// candidates rich in the first three positions, so the gate at 0 stops some candidates.
struct Inventor {
    IngredientCatalogue catalogue =
        MakeCatalogue({{"Whisky", 5}, {"Tonic", 3}, {"Citron", 1}, {"Vodka", 4}, {"Gin", 2}});
    CocktailBook book{kTestLocale};
    std::unique_ptr<CNeuralNet> notes;
    std::unique_ptr<CNeuralNet> gout;
    WantedCocktail wanted;

    Inventor() {
        RandomGenerator weights;
        weights.Reseed(424242);
        notes = MakeTrainingNetwork(TrainingKind::Rating, 5, weights);
        gout = MakeTrainingNetwork(TrainingKind::Taste, 5, weights);
        std::vector<float> first(5 * 15);
        for (std::size_t e = 0; e < first.size(); ++e) {
            first[e] = e % 5 < 2 ? -0.4f : 0.3f;
        }
        SetWeights(*notes, 0, first);
        SetWeights(*notes, 1, std::vector<float>(15, 0.5f));
        wanted.rating = 0;
        wanted.taste = {0.9f, 0.1f, 0.5f, 0.5f, 0.5f};
        wanted.ticked = {true, true, false, false, true};
    }

    std::vector<InventedProposal> Run(const std::vector<std::size_t>& bar, uint16_t lines, int32_t tries,
                                      uint32_t seed) {
        RandomGenerator random;
        random.Reseed(seed);
        return Invent(*notes, *gout, catalogue, book, bar, lines, tries, wanted, random);
    }

    // Every try of the same run, recorded through the generator's own loop.
    RecordingGenerationView Tries(const std::vector<std::size_t>& bar, uint16_t lines, int32_t tries,
                                  uint32_t seed) {
        RandomGenerator random;
        random.Reseed(seed);
        const std::vector<uint16_t> pool(bar.begin(), bar.end());
        RecordingGenerationView view;
        MakeTries(*notes, *gout, 5, lines, tries, wanted, {random, pool}, view);
        return view;
    }
};

// The expected proposals, from every try: the gated ones not in the book, lowest distance first and the
// earlier try on ties, each mix once at its best try.
std::vector<std::pair<int32_t, float>> Expected(const RecordingGenerationView& tries,
                                                const std::vector<Mix>& bookMixes) {
    std::vector<std::pair<int32_t, float>> gated;
    std::size_t measured = 0;
    for (std::size_t t = 0; t < tries.candidates.size(); ++t) {
        if (tries.passed[t]) {
            gated.emplace_back(static_cast<int32_t>(t), tries.distances[measured++]);
        }
    }
    std::stable_sort(gated.begin(), gated.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::pair<int32_t, float>> expected;
    std::vector<Mix> seen = bookMixes;
    for (const auto& [index, distance] : gated) {
        const Mix mix = MixOf(tries.candidates[static_cast<std::size_t>(index)]);
        if (std::find(seen.begin(), seen.end(), mix) != seen.end()) {
            continue;
        }
        seen.push_back(mix);
        expected.emplace_back(index, distance);
        if (expected.size() == kInventedProposals) {
            break;
        }
    }
    return expected;
}

std::vector<std::pair<int32_t, float>> Found(const std::vector<InventedProposal>& proposals) {
    std::vector<std::pair<int32_t, float>> found;
    for (const InventedProposal& p : proposals) {
        found.emplace_back(p.tryIndex, p.distance);
    }
    return found;
}

TEST(Invention, ProposalsAreTheBestDistinctMixesOfTheBarThatTheBookDoesNotHold) {
    Inventor inventor;
    const std::vector<std::size_t> bar = {0, 2, 3};
    const uint32_t before = ProgramRandom().State();
    const std::vector<InventedProposal> free = inventor.Run(bar, 3, 600, 7);
    const RecordingGenerationView tries = inventor.Tries(bar, 3, 600, 7);
    ASSERT_EQ(Found(free), Expected(tries, {}));
    ASSERT_EQ(free.size(), kInventedProposals);
    for (const InventedProposal& p : free) {
        EXPECT_EQ(p.candidate, tries.candidates[static_cast<std::size_t>(p.tryIndex)]);
        EXPECT_EQ(Bits(p.rating), Bits(tries.ratings[static_cast<std::size_t>(p.tryIndex)]));
        for (const uint16_t position : p.candidate.positions) {
            EXPECT_TRUE(std::find(bar.begin(), bar.end(), position) != bar.end()) << position;
        }
    }
    // Only the tries' own generator drew.
    EXPECT_EQ(ProgramRandom().State(), before);

    // The book takes the best two mixes, written with other lines: one line split in two, another of
    // share 0 added. Neither is proposed any more, and the next ones move up.
    std::vector<Mix> taken;
    for (std::size_t k = 0; k < 2; ++k) {
        const Mix mix = MixOf(free[k].candidate);
        taken.push_back(mix);
        std::vector<std::pair<int32_t, int32_t>> lines;
        for (const auto& [position, percent] : mix) {
            const int32_t id = inventor.catalogue.At(position).Id;
            lines.emplace_back(id, percent / 2);
            lines.emplace_back(id, percent - percent / 2);
        }
        lines.emplace_back(inventor.catalogue.At(1).Id, 0);
        inventor.book.Add("Pris " + std::to_string(k), MakeCocktail(lines, 0.9f));
    }
    const std::vector<InventedProposal> rest = inventor.Run(bar, 3, 600, 7);
    EXPECT_EQ(Found(rest), Expected(tries, taken));
    EXPECT_EQ(rest.front().tryIndex, free[2].tryIndex);
}

TEST(Invention, ATryLikeABookCocktailIsSkippedAndAMixIsProposedOnce) {
    // One ingredient, one line: every try is Whisky at 100 %.
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> bookLines;
        std::size_t proposals;
    };
    const Case cases[] = {
        {{{5, 100}}, 0}, {{{5, 60}, {5, 40}}, 0}, {{{5, 50}}, 1}, {{{5, 100}, {99, 10}}, 1}};
    for (const Case& c : cases) {
        Inventor inventor;
        inventor.book.Add("Whisky sec", MakeCocktail(c.bookLines, 0.8f));
        const std::vector<InventedProposal> proposals = inventor.Run({4}, 1, 50, 3);
        ASSERT_EQ(proposals.size(), c.proposals);
        if (!proposals.empty()) {
            EXPECT_EQ(GeneratedRows(proposals[0].candidate, inventor.catalogue),
                      (std::vector<GeneratedRow>{{"Whisky", 100, 5}}));
            const RecordingGenerationView tries = inventor.Tries({4}, 1, 50, 3);
            const auto first = std::find(tries.passed.begin(), tries.passed.end(), true);
            EXPECT_EQ(proposals[0].tryIndex, first - tries.passed.begin());
        }
    }
}

TEST(Invention, ARowPerIngredientWithTheSummedShareOfItsLines) {
    const Inventor inventor;
    InventedProposal proposal;
    proposal.candidate.positions = {4, 1, 4, 0};
    proposal.candidate.shares = {Tenths(3), Tenths(0), Tenths(5), Tenths(2)};
    EXPECT_EQ(ProposalRows(proposal, inventor.catalogue),
              (std::vector<GeneratedRow>{{"Whisky", 80, 5}, {"Citron", 20, 1}}));
}

TEST(Invention, TheSameSeedGivesTheSameProposals) {
    Inventor inventor;
    const std::vector<std::size_t> bar = {0, 1, 2, 3, 4};
    const std::vector<InventedProposal> a = inventor.Run(bar, 4, 300, 11);
    const std::vector<InventedProposal> b = inventor.Run(bar, 4, 300, 11);
    const std::vector<InventedProposal> c = inventor.Run(bar, 4, 300, 12);
    ASSERT_EQ(a.size(), kInventedProposals);
    ASSERT_EQ(a.size(), b.size());
    bool sameAsOtherSeed = a.size() == c.size();
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].candidate, b[k].candidate);
        EXPECT_EQ(Bits(a[k].distance), Bits(b[k].distance));
        EXPECT_EQ(a[k].taste, b[k].taste);
        sameAsOtherSeed = sameAsOtherSeed && a[k].candidate == c[k].candidate;
    }
    EXPECT_FALSE(sameAsOtherSeed);
}

TEST(Invention, RefusalsSayWhatIsMissing) {
    Inventor inventor;
    const GenerationNetworks trained{inventor.notes.get(), true, inventor.gout.get(), true};
    const GenerationNetworks untrained{inventor.notes.get(), true, inventor.gout.get(), false};
    EXPECT_EQ(RefuseInvention(untrained, inventor.catalogue, {1}, 3, 10), std::string(kNetworksNotTrained));
    EXPECT_EQ(RefuseInvention(trained, inventor.catalogue, {}, 3, 10),
              "Votre bar est vide : cochez d'abord les ingrédients que vous avez.");
    EXPECT_EQ(RefuseInvention(trained, inventor.catalogue, {1}, 0, 10),
              RefuseGeneration(0, 5, *inventor.notes, *inventor.gout));
    EXPECT_TRUE(RefuseInvention(trained, inventor.catalogue, {1}, 3, -1).has_value());
    EXPECT_EQ(RefuseInvention(trained, inventor.catalogue, {1}, 3, 0), std::nullopt);
    EXPECT_TRUE(inventor.Run({1}, 3, 0, 1).empty());
}

} // namespace
