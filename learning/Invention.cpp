/*
 * Looks for new cocktails by letting an observer of the generator's random tries keep a short
 * ranked list. Invent first turns the book's cocktails into keys, then MakeTries draws from the
 * bar and reports to ProposalKeeper, which drops tries that failed the gate, rank too low, match
 * the book or repeat a better find. MixKey serves both sides, so a try equals a book cocktail when
 * their summed whole percents per ingredient agree, whatever the order or splitting of the lines.
 * ProposalRows sums a kept candidate the same way for display.
 */
#include "learning/Invention.h"

#include "book/IdPositions.h"
#include "learning/Fractions.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// A mix as a key: its (catalogue position, summed percent) pairs in position order, zero sums left out,
// each value as four bytes.
class MixKey {
public:
    // Empties the pairs only; the string returned by the last Build stays as it is until the next
    // Build.
    void Clear() { parts_.clear(); }
    void Add(std::size_t position, int64_t percent) { parts_.emplace_back(position, percent); }
    // The key of what was added.
    const std::string& Build() {
        // Sorting brings the lines of one ingredient together so that one pass can sum them: (7,
        // 20), (2, 50), (7, 30) gives (2, 50), (7, 50). The result is a reference to key_, which
        // the next Build overwrites.
        std::sort(parts_.begin(), parts_.end());
        key_.clear();
        for (std::size_t i = 0; i < parts_.size();) {
            const std::size_t position = parts_[i].first;
            int64_t sum = 0;
            for (; i < parts_.size() && parts_[i].first == position; ++i) {
                sum += parts_[i].second;
            }
            if (sum != 0) {
                Append(static_cast<uint32_t>(position));
                Append(static_cast<uint32_t>(sum));
            }
        }
        return key_;
    }

private:
    void Append(uint32_t value) {
        // Low byte first and a fixed width, so that different lists of pairs cannot run together
        // into the same string; 300 gives the bytes 44, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8) {
            key_ += static_cast<char>((value >> shift) & 0xFFu);
        }
    }
    std::vector<std::pair<std::size_t, int64_t>> parts_;
    std::string key_;
};

// The mixes of the book's cocktails; a cocktail with a line whose Id names no catalogue ingredient
// cannot be drawn and is left out.
std::unordered_set<std::string> BookMixes(const IngredientCatalogue& catalogue, const CocktailBook& book) {
    const IdPositions positions(catalogue);
    std::unordered_set<std::string> mixes;
    MixKey key;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        // The key is reused, and a cocktail abandoned halfway leaves its pairs behind until this
        // call.
        key.Clear();
        bool drawable = true;
        for (const Ingredient& line : book.At(i).Ingredients) {
            const int found = positions.Of(line.Id);
            if (found < 0) {
                drawable = false;
                break;
            }
            key.Add(static_cast<std::size_t>(found), line.Qtite);
        }
        if (drawable) {
            mixes.insert(key.Build());
        }
    }
    return mixes;
}

// Keeps the best distinct mixes of the tries that passed the gate.
class ProposalKeeper : public TryObserver {
public:
    explicit ProposalKeeper(std::unordered_set<std::string> bookMixes) : bookMixes_(std::move(bookMixes)) {}

    void Rated(float) override {}
    void Measured(float) override {}
    void TryDone(const TryReport& report) override {
        // Counted before any return, so the index is the try's rank in the run even when earlier
        // tries failed the gate.
        const int32_t index = tries_++;
        if (!report.passed) {
            return;
        }
        // A full list admits only a try that beats its last entry, which spares building a key for
        // the others. A repeated mix loses nothing here, since its kept try ranks at least as high
        // as that last entry.
        if (kept_.size() == kInventedProposals && !Earlier(report.distance, index, kept_.back())) {
            return;
        }
        key_.Clear();
        const Candidate& candidate = *report.candidate;
        for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
            // Shares become whole percents so that they compare with the Qtite values of the
            // book's lines.
            key_.Add(candidate.positions[j], WholePercent(candidate.shares[j]));
        }
        const std::string& key = key_.Build();
        if (bookMixes_.count(key) != 0) {
            return;
        }
        // The same mix found again: it keeps its best try (a mix drawn with its lines in another order may
        // be predicted a few units of the last place apart).
        const auto same =
            std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.key == key; });
        if (same != kept_.end()) {
            if (!Earlier(report.distance, index, *same)) {
                return;
            }
            // The old entry leaves before the better one goes in, so a mix never holds two places:
            // with 0.1, 0.2 and 0.3 kept, the third mix found again at 0.15 gives 0.1, 0.15 and
            // 0.2.
            kept_.erase(same);
        }
        Kept kept;
        kept.key = key;
        kept.proposal.candidate = candidate;
        kept.proposal.tryIndex = index;
        kept.proposal.rating = report.rating;
        std::copy(report.taste, report.taste + kTasteCriteria, kept.proposal.taste.begin());
        kept.proposal.distance = report.distance;
        // The first entry the new try beats, or the end. Inserting there keeps the list sorted,
        // which the test against the last entry relies on; the list may hold one entry too many
        // until the pop below.
        const auto place = std::find_if(kept_.begin(), kept_.end(),
                                        [&](const Kept& k) { return Earlier(report.distance, index, k); });
        kept_.insert(place, std::move(kept));
        if (kept_.size() > kInventedProposals) {
            kept_.pop_back();
        }
    }

    // Moves the proposals out in rank order, so the keeper is spent afterwards.
    std::vector<InventedProposal> Take() {
        std::vector<InventedProposal> proposals;
        for (Kept& kept : kept_) {
            proposals.push_back(std::move(kept.proposal));
        }
        return proposals;
    }

private:
    struct Kept {
        std::string key;
        InventedProposal proposal;
    };
    // Whether a try ranks before a kept one: a lower distance, or the same one found earlier.
    static bool Earlier(float distance, int32_t index, const Kept& kept) {
        return distance < kept.proposal.distance ||
               (distance == kept.proposal.distance && index < kept.proposal.tryIndex);
    }

    std::unordered_set<std::string> bookMixes_;
    std::vector<Kept> kept_;
    MixKey key_;
    int32_t tries_ = 0;
};

} // namespace

std::vector<GeneratedRow> ProposalRows(const InventedProposal& proposal,
                                       const IngredientCatalogue& catalogue) {
    const Candidate& candidate = proposal.candidate;
    std::vector<GeneratedRow> rows;
    std::vector<std::size_t> positions;
    for (std::size_t j = 0; j < candidate.positions.size(); ++j) {
        const std::size_t position = candidate.positions[j];
        const auto seen = std::find(positions.begin(), positions.end(), position);
        if (seen != positions.end()) {
            // Both lists grow together, so the offset found in positions is also the row's index.
            // Each share is converted before summing, as for the key, so the row shows the
            // percents that were compared with the book.
            rows[static_cast<std::size_t>(seen - positions.begin())].percent +=
                WholePercent(candidate.shares[j]);
            continue;
        }
        const Ingredient& entry = catalogue.At(position);
        positions.push_back(position);
        rows.push_back({entry.Nom, WholePercent(candidate.shares[j]), entry.Id});
    }
    // Done only after the loop: removing a row earlier would break its pairing with positions, and
    // a later line could still add to it.
    std::erase_if(rows, [](const GeneratedRow& row) { return row.percent == 0; });
    return rows;
}

std::optional<std::string> RefuseInventionSettings(const IngredientCatalogue& catalogue,
                                                   const std::vector<std::size_t>& barPositions,
                                                   int32_t lines, int32_t tries) {
    if (barPositions.empty()) {
        return "Votre bar est vide : cochez d'abord les ingrédients que vous avez.";
    }
    if (tries < 0) {
        return "Le nombre d'essais ne peut pas être négatif.";
    }
    // The lines are checked against the size of the whole catalogue, not of the bar. Zero tries
    // are accepted above.
    return RefuseDrawing(lines, catalogue.Count());
}

std::optional<std::string> RefuseInvention(const GenerationNetworks& networks,
                                           const IngredientCatalogue& catalogue,
                                           const std::vector<std::size_t>& barPositions, int32_t lines,
                                           int32_t tries) {
    // The null tests must come first, because the last check dereferences both networks.
    if (!networks.notesOk || !networks.goutOk || networks.notes == nullptr || networks.gout == nullptr) {
        return std::string(kNetworksNotTrained);
    }
    if (auto refusal = RefuseInventionSettings(catalogue, barPositions, lines, tries)) {
        return refusal;
    }
    return RefuseGeneration(lines, catalogue.Count(), *networks.notes, *networks.gout);
}

std::vector<InventedProposal> Invent(CNeuralNet& notes, CNeuralNet& gout,
                                     const IngredientCatalogue& catalogue, const CocktailBook& book,
                                     const std::vector<std::size_t>& barPositions, uint16_t lines,
                                     int32_t tries, const WantedCocktail& wanted, RandomGenerator& random) {
    std::vector<uint16_t> pool;
    pool.reserve(barPositions.size());
    for (const std::size_t p : barPositions) {
        // The pool holds 16-bit positions, so a bar position must be below 65536 to keep its
        // value.
        pool.push_back(static_cast<uint16_t>(p));
    }
    // The book is keyed once here, so each try costs a lookup instead of a pass over the book.
    ProposalKeeper keeper(BookMixes(catalogue, book));
    MakeTries(notes, gout, static_cast<uint16_t>(catalogue.Count()), lines, tries, wanted, {random, pool},
              keeper);
    return keeper.Take();
}
