// Cocktails invented from the bar: mixes that follow the rules of a drink, searched for the best
// predicted note and tastes with a generator of their own, variations of the best makeable cocktails
// beside new combinations.
#include "learning/Invention.h"

#include "InventionChecks.h"
#include "LearningFixtures.h"
#include "neural/Random.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// One hand-made ingredient: its name, Id, family, kind and strength.
struct Bottle {
    const char* name;
    int32_t id;
    const char* family;
    IngredientKind kind;
    double abv;
};

// Two rums and two vermouths share a family on purpose: a spirit's family may appear twice in a
// mix, a wine's may not, and both sides of that rule need bottles.
constexpr Bottle kBottles[] = {
    {"Gin", 1, "gin", IngredientKind::Spirit, 40},
    {"Vodka", 2, "vodka", IngredientKind::Spirit, 40},
    {"Rhum blanc", 3, "rhum", IngredientKind::Spirit, 40},
    {"Rhum ambré", 4, "rhum", IngredientKind::Spirit, 40},
    {"Vermouth rouge", 5, "vermouth", IngredientKind::Wine, 16},
    {"Vermouth rosso", 6, "vermouth", IngredientKind::Wine, 15},
    {"Campari", 7, "bitter", IngredientKind::Liqueur, 25},
    {"Citron vert", 8, "citron", IngredientKind::Citrus, 0},
    {"Sirop de sucre", 9, "sirop", IngredientKind::Sweetener, 0},
    {"Soda", 10, "eau gazeuse", IngredientKind::Carbonated, 0},
    {"Angostura", 11, "amers", IngredientKind::Bitters, 45},
    {"Menthe", 12, "menthe", IngredientKind::Herb, 0},
    {"Crème", 13, "crème", IngredientKind::Dairy, 0},
    {"Triple sec", 14, "triple sec", IngredientKind::Liqueur, 40},
    {"Jus d'orange", 15, "orange", IngredientKind::Juice, 0},
};

// Pairs of families that go together though no book cocktail holds them.
const std::set<std::pair<std::string, std::string>> kClassicPairs = {
    {"vodka", "vermouth"}, {"vodka", "bitter"}, {"gin", "citron"},   {"gin", "sirop"},
    {"gin", "amers"},      {"rhum", "amers"},   {"vodka", "citron"}, {"vodka", "sirop"},
    {"rhum", "orange"},    {"triple sec", "rhum"}};

// Each pair is stored in one order, so both orders are looked up and the answer is symmetric.
bool ClassicPair(std::string_view a, std::string_view b) {
    const std::string x(a);
    const std::string y(b);
    return kClassicPairs.count({x, y}) != 0 || kClassicPairs.count({y, x}) != 0;
}

// The catalogue of the bottles, a small book over them, the facts of every position and the rules.
struct Bar {
    // Declared before the book and the facts because the constructor walks the finished catalogue
    // to fill the facts.
    IngredientCatalogue catalogue = [] {
        std::vector<std::pair<std::string, int32_t>> entries;
        for (const Bottle& b : kBottles) {
            entries.emplace_back(b.name, b.id);
        }
        // No bottle has this Id, so its entry keeps an empty family and the index -1. The tests
        // use it as the ingredient nobody knows.
        entries.emplace_back("Inconnu", 99);
        return MakeCatalogue(entries);
    }();
    CocktailBook book{kTestLocale};
    CatalogueFacts facts;

    Bar() {
        // The quantities of each cocktail add up to 100, so they read directly as percents when
        // working out the expected limits. The notes all differ, so ranking cocktails by note
        // meets no ties.
        book.Add("Negroni", MakeCocktail({{1, 33}, {5, 33}, {7, 34}}, 0.9f));
        book.Add("Americano", MakeCocktail({{5, 40}, {7, 40}, {10, 20}}, 0.6f));
        book.Add("Daiquiri", MakeCocktail({{3, 60}, {8, 25}, {9, 15}}, 0.8f));
        book.Add("Mojito", MakeCocktail({{3, 40}, {8, 20}, {9, 10}, {12, 5}, {10, 25}}, 0.7f));
        book.Add("Gin fizz", MakeCocktail({{1, 45}, {8, 30}, {9, 10}, {10, 15}}, 0.5f));
        book.Add("Margarita", MakeCocktail({{2, 50}, {14, 20}, {8, 30}}, 0.4f));
        book.Add("Vodka orange", MakeCocktail({{2, 30}, {15, 70}}, 0.3f));
        for (std::size_t p = 0; p < catalogue.Count(); ++p) {
            IngredientFacts entry;
            // Pushed for every position before the search, so that familyIndex stays parallel to
            // entries even when no bottle matches.
            facts.familyIndex.push_back(-1);
            for (const Bottle& b : kBottles) {
                if (catalogue.At(p).Id != b.id) {
                    continue;
                }
                entry.known = true;
                entry.family = b.family;
                entry.kind = b.kind;
                entry.abv = b.abv;
                const auto found = std::find(facts.families.begin(), facts.families.end(), entry.family);
                // Must run before the push below, which may invalidate the iterator. For a new
                // family, found is the end, and its distance is exactly the index the family is
                // about to get: with 3 families known, the new one becomes 3.
                facts.familyIndex.back() = static_cast<int>(found - facts.families.begin());
                if (found == facts.families.end()) {
                    facts.families.push_back(entry.family);
                }
            }
            facts.entries.push_back(entry);
        }
    }

    InventionRules Rules() const { return InventionRules(facts, catalogue, book, ClassicPair); }

    // An Id missing from the catalogue fails the running test, but 0 is still returned, so the
    // checks that follow would then speak of the first ingredient.
    std::size_t Position(int32_t id) const {
        for (std::size_t p = 0; p < catalogue.Count(); ++p) {
            if (catalogue.At(p).Id == id) {
                return p;
            }
        }
        ADD_FAILURE() << id;
        return 0;
    }
    std::vector<std::size_t> Positions(const std::vector<int32_t>& ids) const {
        std::vector<std::size_t> positions;
        for (const int32_t id : ids) {
            positions.push_back(Position(id));
        }
        return positions;
    }
    // Takes the lines as given, without checking sums, shares or repeats, because the tests need
    // mixes that break the rules.
    Mix MixOf(const std::vector<std::pair<int32_t, int32_t>>& lines) const {
        Mix mix;
        for (const auto& [id, share] : lines) {
            mix.push_back({Position(id), share});
        }
        return mix;
    }
};

// A fixed rule: the note grows with each ingredient's Id weight and with the share of the spirits, the
// freshness is the share of citrus and the sweetness that of sweeteners and liqueurs.
class RuleScorer : public MixScorer {
public:
    explicit RuleScorer(const Bar& bar) : bar_(bar) {}
    // Depends on the mix alone, so a test can call it again and expect the identical prediction.
    // Vodka 40, Vermouth rouge 30 and Campari 30 (Ids 2, 5, 7) rate 0.3 + 0.4 * 0.2 + 0.3 * 0.5 +
    // 0 = 0.53, since 7 % 7 is 0.
    MixPrediction Predict(const Mix& mix) const override {
        MixPrediction prediction;
        float rating = 0.3f;
        for (const MixLine& line : mix) {
            const IngredientFacts& facts = bar_.facts.entries[line.position];
            const float share = static_cast<float>(line.share) / 100.0f;
            rating += share * static_cast<float>(bar_.catalogue.At(line.position).Id % 7) / 10.0f;
            if (facts.kind == IngredientKind::Citrus) {
                prediction.taste[2] += share;
            }
            if (facts.kind == IngredientKind::Sweetener || facts.kind == IngredientKind::Liqueur) {
                prediction.taste[3] += share;
            }
            // Weights of 0, 1/3 or 2/3 by catalogue position, unrelated to the kind, so this taste
            // varies between mixes that agree on the others.
            prediction.taste[4] += share * static_cast<float>(line.position % 3) / 3.0f;
        }
        // With shares adding up to 100 the largest weight, 6, brings the rating to about 0.9, so
        // the bound matters just for mixes whose shares add up to more.
        prediction.rating = std::min(rating, 1.0f);
        return prediction;
    }
private:
    // Held by reference, so the bar has to outlive the scorer; the tests declare it first.
    const Bar& bar_;
};

InventionSettings Settings(uint32_t seed, int32_t lines = 3, int32_t tries = 600) {
    InventionSettings settings;
    settings.seed = seed;
    settings.lines = lines;
    settings.tries = tries;
    // A wanted note of 0 lets through any positive rating, and this scorer starts at 0.3, so by
    // default the gate turns nothing away. Tests that want the gate or the tastes to matter change
    // the settings afterwards.
    settings.wanted.rating = 0;
    return settings;
}

// The families of a proposal's lines, as the fixture names them, sorted.
std::set<std::string> FamilyNames(const Bar& bar, const Mix& mix) {
    // A set, so two rums count as one family, which is how the rules compare a mix with the book.
    std::set<std::string> names;
    for (const MixLine& line : mix) {
        names.insert(bar.facts.entries[line.position].family);
    }
    return names;
}

// Every rule of a drink, on the fixture's bar.
void ExpectEveryRule(const Bar& bar, const std::vector<std::size_t>& inBar, std::size_t maxLines,
                     const std::vector<InventedProposal>& proposals) {
    // Passes the same pair test that Rules() gives to the invention, so both sides judge by the
    // same classic pairs.
    ExpectEveryRule(bar.facts, bar.catalogue, bar.book, ClassicPair, inBar, maxLines, proposals);
}

TEST(InventionRules, KindLimitsComeFromTheBookUnderTheCaps) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    // Citrus: 30 in the Margarita; sweetener: 15 in the Daiquiri; juice: 70 in the book, cap 60;
    // bitters and dairy: none in the book, the caps.
    const std::pair<IngredientKind, int32_t> expected[] = {
        {IngredientKind::Citrus, 30}, {IngredientKind::Sweetener, 15}, {IngredientKind::Juice, 60},
        {IngredientKind::Bitters, 10}, {IngredientKind::Dairy, 40},    {IngredientKind::Spirit, 60},
        {IngredientKind::Herb, 5}};
    // The spirit's 60 is the Daiquiri's rum and the herb's 5 the Mojito's mint. Changing a
    // quantity in the fixture's book can move these figures.
    for (const auto& [kind, limit] : expected) {
        EXPECT_EQ(rules.KindLimit(kind), limit) << KindName(kind);
    }
}

TEST(InventionRules, EachBrokenRuleIsNamed) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> lines;
        const char* broken;
        // Cases that leave this out are judged as three-line drinks; those with more lines have to
        // raise it, or the line count would be the rule reported.
        std::size_t maxLines = 3;
    };
    // Several mixes break more than one rule, so the expected text also pins down which one is
    // reported. Rum 50, lime 35 and syrup 15 repeat the Daiquiri's families, yet the answer is the
    // excess of citrus; gin 40 and 30 with vermouth also pours 70 of spirit, yet the answer is the
    // ingredient poured twice.
    const Case cases[] = {
        {{{2, 40}, {5, 30}, {7, 30}}, nullptr},                        // vodka Negroni: new families
        {{{3, 30}, {4, 30}, {8, 25}, {9, 10}, {12, 5}}, nullptr, 5},   // two rums, no soda
        {{{2, 40}, {5, 30}, {7, 29}}, "des parts qui ne font pas 100 %"},
        {{{2, 40}, {5, 30}, {7, 30}, {11, 0}}, "une part de moins de 1 %", 4},
        {{{9, 40}, {10, 30}, {8, 25}, {12, 5}}, "ni alcool ni vin", 4},
        {{{1, 40}, {5, 30}, {6, 30}}, "une famille deux fois"},        // two vermouths
        {{{1, 40}, {7, 30}, {8, 30}}, "deux familles qui ne vont pas ensemble"}, // bitter + citron
        {{{2, 40}, {13, 30}, {5, 30}}, "deux familles qui ne vont pas ensemble"}, // cream, never
        {{{1, 33}, {6, 33}, {7, 34}}, "les familles d'un cocktail du livre"},    // Negroni, other vermouth
        {{{3, 50}, {8, 35}, {9, 15}}, "trop de citrus"},
        {{{1, 70}, {8, 30}}, "trop de spirit"},
        {{{1, 40}, {99, 30}, {5, 30}}, "un ingrédient sans famille connue"},
        {{{1, 40}, {1, 30}, {5, 30}}, "un ingrédient versé deux fois"},
        {{{2, 25}, {5, 25}, {7, 25}, {10, 25}}, "trop ou trop peu de lignes"},
    };
    for (const Case& c : cases) {
        // A null text stands for a mix that breaks nothing, which BrokenRule reports as an empty
        // optional.
        EXPECT_EQ(rules.BrokenRule(bar.MixOf(c.lines), c.maxLines),
                  c.broken ? std::optional<std::string>(c.broken) : std::nullopt)
            << testing::PrintToString(c.lines);
    }
}

TEST(Invention, BarsThatCannotMakeADrinkSayWhy) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    const RuleScorer scorer(bar);
    struct Case {
        std::vector<int32_t> ids;
        std::string refusal;
    };
    // Cream shares no book cocktail and no classic pair with vodka, so that base stays alone. Gin
    // and Angostura do go together, but their limits of 60 and 10 fill 70 % at most. With gin,
    // vermouth and Campari the full trio is the Negroni's set, which leaves mixes of two families.
    const Case cases[] = {
        {{9, 10}, kNoBaseInBar},                // syrup and soda
        {{99, 8, 9}, kNoBaseInBar},             // an unknown bottle is no base
        {{2, 13}, kNothingGoesWithBase},        // vodka and cream
        {{1, 11}, "Rien à inventer : les ingrédients de votre bar qui vont ensemble ne remplissent pas un "
                  "verre sans dépasser la part de chaque sorte (un alcool et des amers seuls, par exemple)."},
        {{1, 5, 7}, ""},                        // the Negroni's bottles still invent
    };
    for (const Case& c : cases) {
        const InventionOutcome outcome =
            Invent(scorer, rules, bar.catalogue, bar.book, bar.Positions(c.ids), Settings(5));
        // An absent refusal is compared as an empty text. The next check ties the two results
        // together: a refusal comes without proposals, and proposals come without a refusal.
        EXPECT_EQ(outcome.refusal.value_or(""), c.refusal) << testing::PrintToString(c.ids);
        EXPECT_EQ(outcome.proposals.empty(), !c.refusal.empty());
    }
    EXPECT_EQ(RefuseInventionSettings({}, 3, 10), "Votre bar est vide : cochez d'abord les ingrédients que vous avez.");
    EXPECT_NE(RefuseInventionSettings({1}, 1, 10), std::nullopt);
    EXPECT_NE(RefuseInventionSettings({1}, 0, 10), std::nullopt);
    EXPECT_NE(RefuseInventionSettings({1}, 3, -1), std::nullopt);
    // Marks the edge of what is accepted: 2 passes where 1 and 0 are refused, and 0 passes where
    // -1 is refused.
    EXPECT_EQ(RefuseInventionSettings({1}, 2, 0), std::nullopt);
}

TEST(Invention, ANegroniBarProposesNoNegroniCopy) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    const RuleScorer scorer(bar);
    // Gin, both vermouths and Campari: the Negroni's families in any of their forms are not new.
    const std::vector<std::size_t> inBar = bar.Positions({1, 5, 6, 7});
    // Several seeds, because one search could miss the forbidden mix by luck.
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const InventionOutcome outcome = Invent(scorer, rules, bar.catalogue, bar.book, inBar, Settings(seed));
        // Asks for some proposals rather than the full number: three families give at most three
        // sets of two or more, and the trio itself is taken by the book.
        ASSERT_FALSE(outcome.proposals.empty());
        ExpectEveryRule(bar, inBar, 3, outcome.proposals);
        for (const InventedProposal& p : outcome.proposals) {
            // Names the forbidden set outright, so this holds even if the shared checker were to
            // gather the book's sets differently. Vermouth rosso counts as vermouth here.
            EXPECT_NE(FamilyNames(bar, p.mix), (std::set<std::string>{"gin", "vermouth", "bitter"}));
        }
    }
}

TEST(Invention, EveryProposalFollowsEveryRuleAndTheSearchRanksThem) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    const RuleScorer scorer(bar);
    const std::vector<std::size_t> inBar = bar.Positions({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 99});
    // Gathered over all the runs and checked after the loops, since a single run may show neither.
    bool fewerLines = false;
    bool variation = false;
    for (const int32_t lines : {2, 3, 5}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            InventionSettings settings = Settings(seed, lines);
            // Even seeds want a citrus share of 0.2, which brings the taste distance into the
            // ranking: 25 % of lime is about 0.05 away. Odd seeds tick nothing and rank by the
            // rating alone.
            if (seed % 2 == 0) {
                settings.wanted.ticked[2] = true;
                settings.wanted.taste[2] = 0.2f;
            }
            const InventionOutcome outcome =
                Invent(scorer, rules, bar.catalogue, bar.book, inBar, settings);
            SCOPED_TRACE(testing::Message() << "lines " << lines << " seed " << seed);
            // Stops the test at the first run that falls short, since the checks below speak of a
            // full list.
            ASSERT_EQ(outcome.proposals.size(), kInventedProposals);
            ExpectEveryRule(bar, inBar, static_cast<std::size_t>(lines), outcome.proposals);
            EXPECT_LE(outcome.scored, settings.tries);
            // Above any possible score, as the rating stops at 1 and the distance only lowers it,
            // so the first proposal always passes.
            float previous = 2;
            bool combination = false;
            for (const InventedProposal& p : outcome.proposals) {
                const MixPrediction predicted = scorer.Predict(p.mix);
                // Exact equality is right here: the scorer gives the same floats for the same mix,
                // so a difference would mean the stored prediction belongs to another mix.
                EXPECT_EQ(p.prediction, predicted);
                EXPECT_EQ(Bits(p.distance), Bits(TasteDistance(settings.wanted, predicted.taste.data())));
                const float score = p.prediction.rating - p.distance;
                // Equal scores may follow each other; the order just must not rise.
                EXPECT_LE(score, previous);
                previous = score;
                fewerLines = fewerLines || p.mix.size() < static_cast<std::size_t>(lines);
                if (p.idea == ProposalIdea::Variation) {
                    variation = true;
                    // The swapped-in ingredient is poured, the one taken out is not, the others stay; a
                    // base gives way only to a base, and what is no base only to what is no base.
                    const auto pours = [&](std::size_t position) {
                        return std::any_of(p.mix.begin(), p.mix.end(),
                                           [&](const MixLine& line) { return line.position == position; });
                    };
                    EXPECT_TRUE(pours(p.swappedIn));
                    EXPECT_FALSE(pours(p.swappedOut));
                    // Compares which ingredients are poured, not their shares, which a variation
                    // may change.
                    for (const Ingredient& line : bar.book.At(p.cocktail).Ingredients) {
                        const std::size_t position = bar.Position(line.Id);
                        EXPECT_TRUE(position == p.swappedOut || pours(position)) << line.Nom;
                    }
                    EXPECT_EQ(IsBaseKind(rules.Kind(p.swappedOut)), IsBaseKind(rules.Kind(p.swappedIn)));
                }
                combination = combination || p.idea == ProposalIdea::Combination;
            }
            // Required of every run, unlike a variation. A variation keeps the number of lines of
            // its cocktail, so with two lines the book offers just the Vodka orange to vary.
            EXPECT_TRUE(combination);
        }
    }
    // The number of lines is a most, not an exact count; the best makeable cocktails are varied.
    EXPECT_TRUE(fewerLines);
    EXPECT_TRUE(variation);
}

TEST(Invention, AVariationSwapsOneIngredientOfAMakeableCocktail) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    const RuleScorer scorer(bar);
    // The Negroni's bottles and vodka: the vodka Negroni is the one variation (vodka goes with vermouth
    // and Campari by the classic pairs).
    const InventionOutcome outcome =
        Invent(scorer, rules, bar.catalogue, bar.book, bar.Positions({1, 2, 5, 7}), Settings(3));
    const auto variation = std::find_if(outcome.proposals.begin(), outcome.proposals.end(),
                                        [](const InventedProposal& p) { return p.idea == ProposalIdea::Variation; });
    // Has to stop the test, because the lines below read through the iterator.
    ASSERT_NE(variation, outcome.proposals.end());
    // Gin and vodka are neither a classic pair nor poured together in the book, so vodka can't
    // replace the vermouth or the Campari beside gin. It can take the place of gin alone.
    EXPECT_EQ(FamilyNames(bar, variation->mix), (std::set<std::string>{"vodka", "vermouth", "bitter"}));
    EXPECT_EQ(ProposalName(*variation, bar.catalogue, bar.book, bar.facts), "Variation de Negroni");
    EXPECT_EQ(ProposalIdeaText(*variation, bar.catalogue, bar.book), "variation de Negroni : Vodka au lieu de Gin");
    EXPECT_EQ(bar.catalogue.At(variation->swappedIn).Id, 2);
    EXPECT_EQ(bar.catalogue.At(variation->swappedOut).Id, 1);
    const auto combination = std::find_if(outcome.proposals.begin(), outcome.proposals.end(),
                                          [](const InventedProposal& p) { return p.idea == ProposalIdea::Combination; });
    ASSERT_NE(combination, outcome.proposals.end());
    EXPECT_EQ(ProposalIdeaText(*combination, bar.catalogue, bar.book), "nouvelle combinaison");
    // Searching backwards from position 0 makes this a test of the prefix, leaving the rest of the
    // name free. The literal is split after \xE9 because the following a is a hexadecimal digit
    // and would be read as part of the escape.
    EXPECT_EQ(ProposalName(*combination, bar.catalogue, bar.book, bar.facts).rfind("Cr\xE9" "ation ", 0), 0u);
}

TEST(Invention, TheSameSeedGivesTheSameProposalsFromItsOwnGenerator) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    const RuleScorer scorer(bar);
    const std::vector<std::size_t> inBar = bar.Positions({1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14, 15});
    // The program's shared generator is read before the first run and compared after the last, so
    // a single draw from it by a search would show up.
    const uint32_t before = ProgramRandom().State();
    // Returns the mixes in ranked order, so comparing two runs covers the shares and the ranking
    // as well as the choice of ingredients.
    const auto run = [&](uint32_t seed) {
        std::vector<Mix> mixes;
        for (const InventedProposal& p : Invent(scorer, rules, bar.catalogue, bar.book, inBar, Settings(seed, 4)).proposals) {
            mixes.push_back(p.mix);
        }
        return mixes;
    };
    const std::vector<Mix> first = run(11);
    // Without this, two empty lists would count as the same proposals.
    EXPECT_EQ(first.size(), kInventedProposals);
    EXPECT_EQ(run(11), first);
    bool other = false;
    for (uint32_t seed = 12; seed < 16; ++seed) {
        // One differing seed is enough, since two seeds may well end at the same best mixes. Once
        // one differs, the remaining runs are skipped.
        other = other || run(seed) != first;
    }
    EXPECT_TRUE(other);
    EXPECT_EQ(ProgramRandom().State(), before);
}

TEST(Invention, TheWantedNoteLeavesOutWhatItDoesNotExceed) {
    const Bar bar;
    const InventionRules rules = bar.Rules();
    const RuleScorer scorer(bar);
    InventionSettings settings = Settings(2);
    // The gate lets through what exceeds the wanted note, and the scorer's rating stops at 1.0,
    // which is 100 and not more. Every mix is therefore turned away, however good the search is.
    settings.wanted.rating = 100;
    const InventionOutcome outcome =
        Invent(scorer, rules, bar.catalogue, bar.book, bar.Positions({1, 2, 5, 7, 8, 9}), settings);
    EXPECT_TRUE(outcome.proposals.empty());
    // Guards the reads of the refusal below. The bottles themselves can make drinks, so the
    // message has to blame the wanted note and not the bar.
    ASSERT_TRUE(outcome.refusal.has_value());
    // Compares just the beginning of the message, up to the wanted note, so its ending may change
    // without breaking the test.
    EXPECT_EQ(outcome.refusal->rfind("Aucun mélange de votre bar dans les règles n'a dépassé la note voulue (100)", 0), 0u)
        << *outcome.refusal;
}

} // namespace
