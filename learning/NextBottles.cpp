#include "learning/NextBottles.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

using Cocktails = std::vector<std::size_t>;
using Pair = std::pair<std::size_t, std::size_t>;

// The ranking: more cocktails, then the larger note sum, then the earlier positions.
bool Better(const BottleChoice& a, const BottleChoice& b) {
    if (a.cocktails.size() != b.cocktails.size()) {
        return a.cocktails.size() > b.cocktails.size();
    }
    if (a.noteSum != b.noteSum) {
        return a.noteSum > b.noteSum;
    }
    return a.ingredients < b.ingredients;
}

double NoteSum(const CocktailBook& book, const Cocktails& cocktails) {
    double sum = 0;
    for (const std::size_t i : cocktails) {
        sum += static_cast<double>(book.At(i).Note);
    }
    return sum;
}

// The best choices offered so far, best first, at most limit of them.
class BestChoices {
public:
    explicit BestChoices(std::size_t limit) : limit_(limit) {}

    // Whether a choice unlocking this many cocktails could still enter (only its note sum and positions
    // then decide).
    bool MayEnter(std::size_t unlocked) const {
        return unlocked > 0 && limit_ > 0 &&
               (kept_.size() < limit_ || unlocked >= kept_.back().cocktails.size());
    }
    // Keeps the choice when it ranks among the best; returns whether it did.
    bool Offer(BottleChoice choice) {
        if (!MayEnter(choice.cocktails.size()) || (kept_.size() == limit_ && !Better(choice, kept_.back()))) {
            return false;
        }
        kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), choice, Better), std::move(choice));
        if (kept_.size() > limit_) {
            kept_.pop_back();
        }
        return true;
    }
    std::vector<BottleChoice> Take() { return std::move(kept_); }

private:
    std::size_t limit_;
    std::vector<BottleChoice> kept_;
};

// The well-rated cocktails that miss exactly one ingredient, by that ingredient, and those that miss
// exactly two, by the pair; each list in book order.
struct Unlockable {
    std::map<std::size_t, Cocktails> byOne;
    std::map<Pair, Cocktails> byTwo;
};

Unlockable FindUnlockable(const CocktailBook& book, const std::vector<BarStanding>& standings) {
    Unlockable found;
    for (std::size_t i = 0; i < standings.size() && i < book.Count(); ++i) {
        const BarStanding& standing = standings[i];
        if (standing.reach != BarStanding::Reach::Within || !IsWellRated(book.At(i))) {
            continue;
        }
        if (standing.missingCount == 1) {
            found.byOne[standing.missing[0]].push_back(i);
        } else if (standing.missingCount == 2) {
            found.byTwo[{standing.missing[0], standing.missing[1]}].push_back(i);
        }
    }
    return found;
}

const Cocktails& Of(const std::map<std::size_t, Cocktails>& byOne, std::size_t p) {
    static const Cocktails none;
    const auto found = byOne.find(p);
    return found == byOne.end() ? none : found->second;
}

// A pair's choice: the cocktails of either bottle alone and of both, merged into book order.
BottleChoice PairChoice(const CocktailBook& book, Pair pair, const Cocktails& first, const Cocktails& second,
                        const Cocktails& both) {
    BottleChoice choice;
    choice.ingredients = {pair.first, pair.second};
    choice.cocktails.reserve(first.size() + second.size() + both.size());
    choice.cocktails.insert(choice.cocktails.end(), first.begin(), first.end());
    choice.cocktails.insert(choice.cocktails.end(), second.begin(), second.end());
    choice.cocktails.insert(choice.cocktails.end(), both.begin(), both.end());
    std::sort(choice.cocktails.begin(), choice.cocktails.end());
    choice.noteSum = NoteSum(book, choice.cocktails);
    return choice;
}

} // namespace

std::vector<BottleChoice> NextBottles(const CocktailBook& book, const std::vector<BarStanding>& standings,
                                      std::size_t limit) {
    const Unlockable found = FindUnlockable(book, standings);
    BestChoices best(limit);
    for (const auto& [position, cocktails] : found.byOne) {
        best.Offer({{position}, cocktails, NoteSum(book, cocktails)});
    }
    return best.Take();
}

std::vector<BottleChoice> NextBottlePairs(const CocktailBook& book, const std::vector<BarStanding>& standings,
                                          std::size_t limit) {
    const Unlockable found = FindUnlockable(book, standings);
    BestChoices best(limit);
    // A pair is listed when it unlocks more than either of its bottles alone, so that each bottle counts:
    // the pairs of cocktails missing exactly two, and the pairs of two single unlockers. A single unlocker
    // with a bottle that adds nothing to it is no pair to buy.
    for (const auto& [pair, both] : found.byTwo) {
        const Cocktails& first = Of(found.byOne, pair.first);
        const Cocktails& second = Of(found.byOne, pair.second);
        if (best.MayEnter(first.size() + second.size() + both.size())) {
            best.Offer(PairChoice(book, pair, first, second, both));
        }
    }
    for (auto a = found.byOne.begin(); a != found.byOne.end(); ++a) {
        for (auto b = std::next(a); b != found.byOne.end(); ++b) {
            const Pair pair{a->first, b->first};
            if (found.byTwo.count(pair) == 0 && best.MayEnter(a->second.size() + b->second.size())) {
                best.Offer(PairChoice(book, pair, a->second, b->second, {}));
            }
        }
    }
    return best.Take();
}
