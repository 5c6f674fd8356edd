#include "learning/Invention.h"

#include "book/IdPositions.h"
#include "book/Windows1252.h"
#include "learning/FrenchNumber.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>

namespace {

// The search's own generator: the standard Mersenne twister, whose draws are the same everywhere.
using SearchRandom = std::mt19937;

// A whole number from 0 to count - 1 (count above 0).
std::size_t Below(SearchRandom& random, std::size_t count) {
    return static_cast<std::size_t>(random() % static_cast<uint32_t>(count));
}

// Whole shares of at least 1 adding up to 100 for these positions, as near to the weights as the limits
// of their kinds allow, or none when the kinds cannot fill a glass.
std::optional<Mix> FitShares(const std::vector<std::size_t>& positions, const std::vector<double>& weights,
                             const InventionRules& rules) {
    const std::size_t n = positions.size();
    std::array<int32_t, kIngredientKinds> counts{};
    std::array<bool, kIngredientKinds> present{};
    std::vector<std::size_t> kinds(n);
    int32_t room = 0;
    for (std::size_t i = 0; i < n; ++i) {
        kinds[i] = static_cast<std::size_t>(rules.Kind(positions[i]));
        ++counts[kinds[i]];
        if (!present[kinds[i]]) {
            present[kinds[i]] = true;
            room += rules.KindLimit(static_cast<IngredientKind>(kinds[i]));
        }
    }
    for (std::size_t k = 0; k < kIngredientKinds; ++k) {
        if (counts[k] > rules.KindLimit(static_cast<IngredientKind>(k))) {
            return std::nullopt;
        }
    }
    if (room < 100 || n == 0 || n > 100) {
        return std::nullopt;
    }
    // Real shares: proportional to the weights, a kind above its limit scaled down to it and the rest
    // shared again among the other kinds, until no kind is above.
    std::vector<double> target(n, 0.0);
    std::array<bool, kIngredientKinds> fixed{};
    for (;;) {
        double fixedSum = 0;
        double freeWeight = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[kinds[i]]) {
                fixedSum += target[i];
            } else {
                freeWeight += weights[i];
            }
        }
        if (freeWeight <= 0) {
            break;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!fixed[kinds[i]]) {
                target[i] = (100.0 - fixedSum) * weights[i] / freeWeight;
            }
        }
        bool more = false;
        for (std::size_t k = 0; k < kIngredientKinds; ++k) {
            if (!present[k] || fixed[k]) {
                continue;
            }
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sum += kinds[i] == k ? target[i] : 0.0;
            }
            const double limit = rules.KindLimit(static_cast<IngredientKind>(k));
            if (sum > limit) {
                for (std::size_t i = 0; i < n; ++i) {
                    target[i] = kinds[i] == k ? target[i] * limit / sum : target[i];
                }
                fixed[k] = true;
                more = true;
            }
        }
        if (!more) {
            break;
        }
    }
    // Whole shares: rounded down (at least 1), a kind above its limit taken down, then the missing or
    // extra percents given or taken where the rounding moved them most.
    std::vector<int32_t> shares(n);
    std::array<int32_t, kIngredientKinds> sums{};
    int32_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        shares[i] = std::max(1, static_cast<int32_t>(std::floor(target[i])));
        sums[kinds[i]] += shares[i];
        total += shares[i];
    }
    for (std::size_t k = 0; k < kIngredientKinds; ++k) {
        while (sums[k] > rules.KindLimit(static_cast<IngredientKind>(k))) {
            std::size_t largest = n;
            for (std::size_t i = 0; i < n; ++i) {
                if (kinds[i] == k && shares[i] > 1 && (largest == n || shares[i] > shares[largest])) {
                    largest = i;
                }
            }
            if (largest == n) {
                return std::nullopt;
            }
            --shares[largest];
            --sums[k];
            --total;
        }
    }
    while (total != 100) {
        std::size_t chosen = n;
        double best = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double gap = target[i] - shares[i];
            if (total < 100 && sums[kinds[i]] < rules.KindLimit(static_cast<IngredientKind>(kinds[i])) &&
                (chosen == n || gap > best)) {
                chosen = i;
                best = gap;
            }
            if (total > 100 && shares[i] > 1 && (chosen == n || gap < best)) {
                chosen = i;
                best = gap;
            }
        }
        if (chosen == n) {
            return std::nullopt;
        }
        const int32_t step = total < 100 ? 1 : -1;
        shares[chosen] += step;
        sums[kinds[chosen]] += step;
        total += step;
    }
    Mix mix;
    for (std::size_t i = 0; i < n; ++i) {
        mix.push_back({positions[i], shares[i]});
    }
    return mix;
}

// What the search found for one set of families.
struct Found {
    InventedProposal proposal;
    float score = 0;
    // Breaks ties of the score (a predictor that knows no better than the mean scores every mix alike).
    double familiarity = 0;
    // In what order it was found, to break ties.
    int32_t order = 0;
};

// An idea and a set of families: the search keeps the best mix of each.
using PoolKey = std::pair<ProposalIdea, std::vector<int>>;

class Search {
public:
    Search(const MixScorer& scorer, const InventionRules& rules, const InventionSettings& settings)
        : scorer_(scorer), rules_(rules), settings_(settings), random_(settings.seed),
          maxLines_(static_cast<std::size_t>(settings.lines)) {}

    // Whether the scoring budget is spent.
    bool Spent() const { return scored_ >= settings_.tries; }
    int32_t Scored() const { return scored_; }
    int32_t Tries() const { return settings_.tries; }
    SearchRandom& Random() { return random_; }
    std::size_t MaxLines() const { return maxLines_; }

    // Scores a mix that follows the rules and keeps it when it is the best of its families; gives its
    // score.
    float Score(const Mix& mix, const InventedProposal& idea) {
        ++scored_;
        InventedProposal proposal = idea;
        // Scored in the order it is shown: the largest share first.
        proposal.mix = mix;
        std::stable_sort(proposal.mix.begin(), proposal.mix.end(), [](const MixLine& a, const MixLine& b) {
            return a.share > b.share || (a.share == b.share && a.position < b.position);
        });
        proposal.prediction = scorer_.Predict(proposal.mix);
        proposal.distance = TasteDistance(settings_.wanted, proposal.prediction.taste.data());
        const float score = proposal.prediction.rating - proposal.distance;
        PoolKey key{proposal.idea, rules_.FamilySet(mix)};
        const auto kept = pool_.find(key);
        const double familiarity = rules_.Familiarity(proposal.mix);
        if (kept == pool_.end() || score > kept->second.score ||
            (score == kept->second.score && familiarity > kept->second.familiarity)) {
            Found found{std::move(proposal), score, familiarity, scored_};
            if (kept == pool_.end()) {
                pool_.emplace(std::move(key), std::move(found));
            } else {
                kept->second = std::move(found);
            }
        }
        return score;
    }

    // Moves a few percent from one line to another while that raises the score, for `steps` scores.
    void Climb(Mix mix, float score, const InventedProposal& idea, int32_t steps) {
        if (mix.size() < 2) {
            return;
        }
        static constexpr std::array<int32_t, 4> kSteps = {1, 2, 5, 10};
        for (int32_t s = 0; s < steps && !Spent(); ++s) {
            const std::size_t from = Below(random_, mix.size());
            std::size_t to = Below(random_, mix.size() - 1);
            to += to >= from ? 1 : 0;
            const int32_t amount = kSteps[Below(random_, kSteps.size())];
            if (mix[from].share - amount < 1) {
                continue;
            }
            const IngredientKind kind = rules_.Kind(mix[to].position);
            if (kind != rules_.Kind(mix[from].position)) {
                int32_t sum = amount;
                for (const MixLine& line : mix) {
                    sum += rules_.Kind(line.position) == kind ? line.share : 0;
                }
                if (sum > rules_.KindLimit(kind)) {
                    continue;
                }
            }
            Mix moved = mix;
            moved[from].share -= amount;
            moved[to].share += amount;
            const float movedScore = Score(moved, idea);
            if (movedScore > score) {
                mix = std::move(moved);
                score = movedScore;
            }
        }
    }

    // The best found for each idea and set of families.
    const std::map<PoolKey, Found>& Pool() const { return pool_; }

private:
    const MixScorer& scorer_;
    const InventionRules& rules_;
    const InventionSettings& settings_;
    SearchRandom random_;
    std::size_t maxLines_;
    int32_t scored_ = 0;
    std::map<PoolKey, Found> pool_;
};

// Whether a position may join the lines already chosen: another position, a family not there yet (but
// spirits, herbs and spices), going with each family there, and room for one more line of its kind.
bool MayJoin(const InventionRules& rules, const std::vector<std::size_t>& chosen, std::size_t candidate) {
    const int family = rules.Family(candidate);
    const IngredientKind kind = rules.Kind(candidate);
    int32_t sameKind = 1;
    for (const std::size_t p : chosen) {
        if (p == candidate) {
            return false;
        }
        const int other = rules.Family(p);
        if (other == family && !(MayRepeatFamily(kind) && MayRepeatFamily(rules.Kind(p)))) {
            return false;
        }
        if (!rules.GoTogether(family, other)) {
            return false;
        }
        sameKind += rules.Kind(p) == kind ? 1 : 0;
    }
    return sameKind <= rules.KindLimit(kind);
}

// Variations of the best-rated makeable cocktails: each line in turn swapped for a bar ingredient of
// the same kind or one whose family the book pours with every other family of the cocktail (a spirit,
// liqueur or wine only for another, and any other line only for no base), the swapped-in ingredient
// taking the share of the line it replaces.
void Vary(Search& search, const InventionRules& rules, const IngredientCatalogue& catalogue,
          const CocktailBook& book, const std::vector<std::size_t>& usable, int32_t budget) {
    constexpr std::size_t kVariedCocktails = 8;
    const IdPositions ids(catalogue);
    const std::vector<bool> inBar = [&] {
        std::vector<bool> flags(catalogue.Count(), false);
        for (const std::size_t p : usable) {
            flags[p] = true;
        }
        return flags;
    }();
    struct Base {
        std::size_t cocktail;
        std::vector<std::size_t> positions;
        std::vector<double> weights;
    };
    std::vector<Base> bases;
    for (std::size_t c = 0; c < book.Count(); ++c) {
        Base base{c, {}, {}};
        bool makeable = true;
        for (const Ingredient& line : book.At(c).Ingredients) {
            if (line.Qtite <= 0) {
                continue;
            }
            const int found = ids.Of(line.Id);
            if (found < 0 || !inBar[static_cast<std::size_t>(found)]) {
                makeable = false;
                break;
            }
            const auto position = static_cast<std::size_t>(found);
            const auto seen = std::find(base.positions.begin(), base.positions.end(), position);
            if (seen == base.positions.end()) {
                base.positions.push_back(position);
                base.weights.push_back(line.Qtite);
            } else {
                base.weights[static_cast<std::size_t>(seen - base.positions.begin())] += line.Qtite;
            }
        }
        if (makeable && !base.positions.empty() && base.positions.size() <= search.MaxLines()) {
            bases.push_back(std::move(base));
        }
    }
    std::stable_sort(bases.begin(), bases.end(), [&](const Base& a, const Base& b) {
        return book.At(a.cocktail).Note > book.At(b.cocktail).Note;
    });
    if (bases.size() > kVariedCocktails) {
        bases.resize(kVariedCocktails);
    }
    struct Tried {
        Mix mix;
        InventedProposal idea;
        float score;
    };
    std::vector<Tried> tried;
    const int32_t start = search.Scored();
    for (const Base& base : bases) {
        for (std::size_t i = 0; i < base.positions.size(); ++i) {
            const std::size_t out = base.positions[i];
            for (const std::size_t in : usable) {
                if (search.Scored() - start >= budget / 2 || search.Spent()) {
                    break;
                }
                if (rules.Family(in) == rules.Family(out) ||
                    std::find(base.positions.begin(), base.positions.end(), in) != base.positions.end()) {
                    continue;
                }
                // A base gives way only to another base, and the rest of the drink only to what is no
                // base: the drink keeps its character and its balance (a rum does not stand for a lime).
                if (IsBaseKind(rules.Kind(out)) != IsBaseKind(rules.Kind(in))) {
                    continue;
                }
                bool fits = rules.Kind(in) == rules.Kind(out);
                if (!fits) {
                    fits = true;
                    for (std::size_t j = 0; j < base.positions.size(); ++j) {
                        fits = fits && (j == i || rules.TogetherInBook(rules.Family(in),
                                                                      rules.Family(base.positions[j])));
                    }
                }
                if (!fits) {
                    continue;
                }
                std::vector<std::size_t> positions = base.positions;
                positions[i] = in;
                const std::optional<Mix> mix = FitShares(positions, base.weights, rules);
                if (!mix || rules.BrokenRule(*mix, search.MaxLines())) {
                    continue;
                }
                InventedProposal idea;
                idea.idea = ProposalIdea::Variation;
                idea.cocktail = base.cocktail;
                idea.swappedOut = out;
                idea.swappedIn = in;
                tried.push_back({*mix, idea, search.Score(*mix, idea)});
            }
        }
    }
    // The best few variations get the rest of the budget to find their shares.
    std::stable_sort(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) { return a.score > b.score; });
    constexpr std::size_t kClimbed = 3;
    for (std::size_t k = 0; k < std::min(kClimbed, tried.size()); ++k) {
        const int32_t left = budget - (search.Scored() - start);
        search.Climb(tried[k].mix, tried[k].score, tried[k].idea,
                     left / static_cast<int32_t>(std::min(kClimbed, tried.size()) - k));
    }
}

// New combinations: a base drawn from the bar, then ingredients that may join drawn one by one up to a
// drawn number of lines, shares drawn and fitted to the kinds' limits, then climbed.
void Combine(Search& search, const InventionRules& rules, const std::vector<std::size_t>& bases,
             const std::vector<std::size_t>& usable, bool& filled) {
    constexpr int32_t kClimbSteps = 15;
    // Draws that end in nothing to score count too, so a bar with little to combine ends the search.
    int32_t attempts = 0;
    const int32_t most = 4 * std::max(search.Tries(), 50);
    while (!search.Spent() && attempts++ < most) {
        SearchRandom& random = search.Random();
        std::vector<std::size_t> chosen = {bases[Below(random, bases.size())]};
        const std::size_t lines = 2 + Below(random, search.MaxLines() - 1);
        while (chosen.size() < lines) {
            std::vector<std::size_t> joining;
            for (const std::size_t p : usable) {
                if (MayJoin(rules, chosen, p)) {
                    joining.push_back(p);
                }
            }
            if (joining.empty()) {
                break;
            }
            chosen.push_back(joining[Below(random, joining.size())]);
        }
        if (chosen.size() < 2) {
            continue;
        }
        std::vector<double> weights;
        for (const std::size_t p : chosen) {
            weights.push_back(static_cast<double>(IsBaseKind(rules.Kind(p)) ? 3 + Below(random, 6)
                                                                             : 1 + Below(random, 5)));
        }
        const std::optional<Mix> mix = FitShares(chosen, weights, rules);
        if (!mix) {
            continue;
        }
        filled = true;
        if (rules.BrokenRule(*mix, search.MaxLines())) {
            continue;
        }
        InventedProposal idea;
        idea.idea = ProposalIdea::Combination;
        const float score = search.Score(*mix, idea);
        search.Climb(*mix, score, idea, kClimbSteps);
    }
}

// Whether a find ranks before another: a higher score, a more familiar one of the same score, or the same
// found earlier.
bool Before(const Found* a, const Found* b) {
    if (a->score != b->score) {
        return a->score > b->score;
    }
    if (a->familiarity != b->familiarity) {
        return a->familiarity > b->familiarity;
    }
    return a->order < b->order;
}

// Most proposals varying the same book cocktail.
constexpr std::size_t kVariationsOfOneCocktail = 2;

// The proposals of the pool: above the wanted note, best first, each set of families once, with at
// least one variation and one new combination when the pool has them.
std::vector<InventedProposal> Choose(const std::map<PoolKey, Found>& pool, const WantedCocktail& wanted,
                                     const CatalogueFacts& facts) {
    std::vector<std::pair<const std::vector<int>*, const Found*>> ranked;
    for (const auto& [key, found] : pool) {
        if (PassesRatingGate(wanted.rating, found.proposal.prediction.rating)) {
            ranked.emplace_back(&key.second, &found);
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return Before(a.second, b.second); });
    std::vector<std::pair<const std::vector<int>*, const Found*>> chosen;
    const auto chosenWith = [&](const std::vector<int>& families) {
        return std::find_if(chosen.begin(), chosen.end(), [&](const auto& c) { return *c.first == families; });
    };
    for (const auto& entry : ranked) {
        const InventedProposal& proposal = entry.second->proposal;
        const auto sameCocktail = std::count_if(chosen.begin(), chosen.end(), [&](const auto& c) {
            return proposal.idea == ProposalIdea::Variation && c.second->proposal.idea == ProposalIdea::Variation &&
                   c.second->proposal.cocktail == proposal.cocktail;
        });
        if (chosen.size() < kInventedProposals && chosenWith(*entry.first) == chosen.end() &&
            static_cast<std::size_t>(sameCocktail) < kVariationsOfOneCocktail) {
            chosen.push_back(entry);
        }
    }
    // Too few other ideas: more variations of one cocktail rather than fewer proposals.
    for (const auto& entry : ranked) {
        if (chosen.size() < kInventedProposals && chosenWith(*entry.first) == chosen.end()) {
            chosen.push_back(entry);
        }
    }
    std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return Before(a.second, b.second); });
    for (const ProposalIdea idea : {ProposalIdea::Variation, ProposalIdea::Combination}) {
        const auto has = [idea](const auto& entry) { return entry.second->proposal.idea == idea; };
        if (std::any_of(chosen.begin(), chosen.end(), has)) {
            continue;
        }
        const auto best = std::find_if(ranked.begin(), ranked.end(), has);
        if (best == ranked.end()) {
            continue;
        }
        // The same families found by the other idea give way, else the last place.
        const auto same = chosenWith(*best->first);
        if (same != chosen.end()) {
            *same = *best;
        } else if (!chosen.empty()) {
            chosen.back() = *best;
        }
        std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return Before(a.second, b.second); });
    }
    std::vector<InventedProposal> proposals;
    for (const auto& entry : chosen) {
        InventedProposal proposal = entry.second->proposal;
        proposal.strength = MixStrength(proposal.mix, facts);
        proposals.push_back(std::move(proposal));
    }
    return proposals;
}

} // namespace

std::optional<std::string> RefuseInventionSettings(const std::vector<std::size_t>& barPositions, int32_t lines,
                                                   int32_t tries) {
    if (barPositions.empty()) {
        return "Votre bar est vide : cochez d'abord les ingrédients que vous avez.";
    }
    if (lines < 1) {
        return "Un cocktail a au moins un ingrédient : donnez au moins 1 au nombre d'ingrédients.";
    }
    if (lines < 2) {
        return "Un cocktail inventé a au moins deux ingrédients : donnez au moins 2 au nombre "
               "d'ingrédients.";
    }
    if (static_cast<std::size_t>(lines) > kMaxEntries) {
        return "Un cocktail a au plus " + std::to_string(kMaxEntries) + " ingrédients.";
    }
    if (tries < 0) {
        return "Le nombre d'essais ne peut pas être négatif.";
    }
    return std::nullopt;
}

InventionOutcome Invent(const MixScorer& scorer, const InventionRules& rules, const IngredientCatalogue& catalogue,
                        const CocktailBook& book, const std::vector<std::size_t>& barPositions,
                        const InventionSettings& settings) {
    InventionOutcome outcome;
    // The bar's ingredients a proposal may pour: in the catalogue, with a family, and of a kind it may
    // pour at all.
    std::vector<std::size_t> usable;
    for (const std::size_t p : barPositions) {
        if (p < catalogue.Count() && rules.Family(p) >= 0 && rules.KindLimit(rules.Kind(p)) >= 1) {
            usable.push_back(p);
        }
    }
    std::sort(usable.begin(), usable.end());
    usable.erase(std::unique(usable.begin(), usable.end()), usable.end());
    std::vector<std::size_t> bases;
    std::copy_if(usable.begin(), usable.end(), std::back_inserter(bases),
                 [&](std::size_t p) { return IsBaseKind(rules.Kind(p)); });
    if (bases.empty()) {
        outcome.refusal = kNoBaseInBar;
        return outcome;
    }
    const bool partner = std::any_of(bases.begin(), bases.end(), [&](std::size_t base) {
        return std::any_of(usable.begin(), usable.end(),
                           [&](std::size_t p) { return MayJoin(rules, {base}, p); });
    });
    if (!partner) {
        outcome.refusal = kNothingGoesWithBase;
        return outcome;
    }
    Search search(scorer, rules, settings);
    Vary(search, rules, catalogue, book, usable, settings.tries / 3);
    bool filled = !search.Pool().empty();
    Combine(search, rules, bases, usable, filled);
    outcome.scored = search.Scored();
    outcome.proposals = Choose(search.Pool(), settings.wanted, rules.Facts());
    if (outcome.proposals.empty()) {
        if (!search.Pool().empty()) {
            float best = -1;
            for (const auto& [key, found] : search.Pool()) {
                best = std::max(best, found.proposal.prediction.rating);
            }
            outcome.refusal = "Aucun mélange de votre bar dans les règles n'a dépassé la note voulue (" +
                              std::to_string(settings.wanted.rating) + ") ; le meilleur est prédit à " +
                              std::to_string(std::lround(static_cast<double>(best) * 100.0)) + ".";
        } else if (settings.tries == 0) {
            outcome.refusal = "Aucun essai : donnez un nombre d'essais au-dessus de 0.";
        } else if (filled) {
            outcome.refusal = kOnlyBookCocktails;
        } else {
            outcome.refusal = "Rien à inventer : les ingrédients de votre bar qui vont ensemble ne remplissent "
                              "pas un verre sans dépasser la part de chaque sorte (un alcool et des amers "
                              "seuls, par exemple).";
        }
    }
    return outcome;
}

std::vector<GeneratedRow> ProposalRows(const InventedProposal& proposal, const IngredientCatalogue& catalogue) {
    std::vector<GeneratedRow> rows;
    for (const MixLine& line : proposal.mix) {
        const Ingredient& entry = catalogue.At(line.position);
        rows.push_back({entry.Nom, line.share, entry.Id});
    }
    return rows;
}

std::string ProposalName(const InventedProposal& proposal, const IngredientCatalogue& catalogue,
                         const CocktailBook& book, const CatalogueFacts& facts) {
    if (proposal.idea == ProposalIdea::Variation) {
        return "Variation de " + book.NameAt(proposal.cocktail);
    }
    for (const MixLine& line : proposal.mix) {
        if (line.position < facts.entries.size() && IsBaseKind(facts.entries[line.position].kind)) {
            return "Cr\xE9" "ation " + catalogue.At(line.position).Nom;
        }
    }
    return "Cr\xE9" "ation";
}

std::string ProposalIdeaText(const InventedProposal& proposal, const IngredientCatalogue& catalogue,
                             const CocktailBook& book) {
    if (proposal.idea == ProposalIdea::Combination) {
        return "nouvelle combinaison";
    }
    return "variation de " + Windows1252ToUtf8(book.NameAt(proposal.cocktail)) + " : " +
           Windows1252ToUtf8(catalogue.At(proposal.swappedIn).Nom) + " au lieu de " +
           Windows1252ToUtf8(catalogue.At(proposal.swappedOut).Nom);
}
