/*
 * Turns the ingredient facts, a classic-pair test and the book's cocktails into lookup tables,
 * then judges mixes against them. The constructor does all the learning: a family pair table, a
 * support count, the book's family sets and a limit per kind. The const methods afterwards only
 * read these tables, so a later change to the book has no effect on rules already built. Position
 * lookups give a family index, with -1 for none, and that index addresses the square tables;
 * BrokenRule combines them into one verdict on a mix.
 */
#include "learning/InventionRules.h"

#include "book/IdPositions.h"

#include <algorithm>

bool IsBaseKind(IngredientKind kind) {
    return kind == IngredientKind::Spirit || kind == IngredientKind::Liqueur || kind == IngredientKind::Wine;
}

bool MayRepeatFamily(IngredientKind kind) {
    return kind == IngredientKind::Spirit || kind == IngredientKind::Herb || kind == IngredientKind::Spice;
}

// Classic pairs are marked before the book is read, so that a book pair's 2 overwrites a classic
// 1; in the reverse order TogetherInBook would lose pairs. Family and Kind are usable in the body
// because they read only facts_, which is already initialised.
InventionRules::InventionRules(const CatalogueFacts& facts, const IngredientCatalogue& catalogue,
                               const CocktailBook& book, const FamilyPairTest& classicPair)
    : facts_(facts) {
    const std::size_t families = facts_.families.size();
    pairs_.assign(families * families, 0);
    support_.assign(families * families, 0);
    for (std::size_t a = 0; a < families; ++a) {
        // The diagonal lets two ingredients of one family pass GoTogether; whether the repeat is
        // allowed is decided separately in BrokenRule.
        pairs_[a * families + a] = 1;
        for (std::size_t b = a + 1; b < families; ++b) {
            if (classicPair && classicPair(facts_.families[a], facts_.families[b])) {
                pairs_[a * families + b] = pairs_[b * families + a] = 1;
            }
        }
    }
    // The largest share of each kind in one cocktail, in whole percent rounded down; -1 when none holds it.
    std::array<int64_t, kIngredientKinds> bookMost;
    bookMost.fill(-1);
    const IdPositions positions(catalogue);
    for (std::size_t c = 0; c < book.Count(); ++c) {
        std::array<int64_t, kIngredientKinds> kinds{};
        std::array<bool, kIngredientKinds> present{};
        int64_t total = 0;
        std::vector<int> set;
        for (const Ingredient& line : book.At(c).Ingredients) {
            // A line without a positive quantity adds neither its family to the set nor anything
            // to the total.
            if (line.Qtite <= 0) {
                continue;
            }
            const int found = positions.Of(line.Id);
            const int family = found < 0 ? -1 : Family(static_cast<std::size_t>(found));
            // An ingredient with no known position or family still enters as -1 and counts in the
            // total, so it lowers the shares of the known kinds.
            set.push_back(family);
            total += line.Qtite;
            if (found >= 0) {
                const auto kind = static_cast<std::size_t>(Kind(static_cast<std::size_t>(found)));
                kinds[kind] += line.Qtite;
                present[kind] = true;
            }
        }
        // No line was poured: skipping avoids a division by zero below and keeps an empty set out
        // of bookSets_.
        if (total == 0) {
            continue;
        }
        std::sort(set.begin(), set.end());
        // Removing duplicates makes each cocktail count once per pair in support_, even when it
        // holds two ingredients of one family.
        set.erase(std::unique(set.begin(), set.end()), set.end());
        for (std::size_t i = 0; i < set.size(); ++i) {
            for (std::size_t j = i + 1; j < set.size(); ++j) {
                // The set is ascending, so when set[i] is not negative, set[j] is not either and
                // both can index the tables.
                if (set[i] >= 0) {
                    const auto a = static_cast<std::size_t>(set[i]);
                    const auto b = static_cast<std::size_t>(set[j]);
                    pairs_[a * families + b] = pairs_[b * families + a] = 2;
                    ++support_[a * families + b];
                    ++support_[b * families + a];
                }
            }
        }
        bookSets_.insert(std::move(set));
        for (std::size_t k = 0; k < kIngredientKinds; ++k) {
            if (present[k]) {
                // The division rounds down: 1 part of 3 gives 33, so a mix with 34 % of that kind
                // is refused unless another cocktail holds more.
                bookMost[k] = std::max(bookMost[k], kinds[k] * 100 / total);
            }
        }
    }
    for (std::size_t k = 0; k < kIngredientKinds; ++k) {
        // The book can only tighten a cap: a largest spirit share of 75 gives 75, while 95 gives
        // the cap of 80.
        limits_[k] = bookMost[k] < 0 ? kKindShareCaps[k]
                                     : static_cast<int32_t>(std::min<int64_t>(bookMost[k], kKindShareCaps[k]));
    }
}

int InventionRules::Family(std::size_t position) const {
    return position < facts_.familyIndex.size() ? facts_.familyIndex[position] : -1;
}

IngredientKind InventionRules::Kind(std::size_t position) const {
    return position < facts_.entries.size() ? facts_.entries[position].kind : IngredientKind::Other;
}

// Only negative indexes are caught here; others must be below the number of families, as the table
// access is unchecked.
bool InventionRules::GoTogether(int familyA, int familyB) const {
    if (familyA < 0 || familyB < 0) {
        return false;
    }
    const std::size_t families = facts_.families.size();
    return pairs_[static_cast<std::size_t>(familyA) * families + static_cast<std::size_t>(familyB)] != 0;
}

bool InventionRules::TogetherInBook(int familyA, int familyB) const {
    if (familyA < 0 || familyB < 0) {
        return false;
    }
    const std::size_t families = facts_.families.size();
    return pairs_[static_cast<std::size_t>(familyA) * families + static_cast<std::size_t>(familyB)] == 2;
}

int32_t InventionRules::BookSupport(int familyA, int familyB) const {
    if (familyA < 0 || familyB < 0) {
        return 0;
    }
    const std::size_t families = facts_.families.size();
    return support_[static_cast<std::size_t>(familyA) * families + static_cast<std::size_t>(familyB)];
}

// For example, three families whose pairs have supports 12 and 3 and one purely classic pair give
// 1.0 + 0.3 + 0.05 = 1.35. The sum is not averaged, so more families can score higher.
double InventionRules::Familiarity(const Mix& mix) const {
    const std::vector<int> set = FamilySet(mix);
    double familiarity = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            const int32_t support = BookSupport(set[i], set[j]);
            familiarity += support > 0 ? std::min(support, 10) / 10.0 : GoTogether(set[i], set[j]) ? 0.05 : 0.0;
        }
    }
    return familiarity;
}

std::vector<int> InventionRules::FamilySet(const Mix& mix) const {
    std::vector<int> set;
    for (const MixLine& line : mix) {
        set.push_back(Family(line.position));
    }
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

// Line and pair checks run first, in mix order, then the checks on the whole mix; a mix breaking
// several rules reports just the first one met.
std::optional<std::string> InventionRules::BrokenRule(const Mix& mix, std::size_t maxLines) const {
    if (mix.empty() || mix.size() > maxLines) {
        return "trop ou trop peu de lignes";
    }
    int32_t total = 0;
    bool base = false;
    std::array<int32_t, kIngredientKinds> kinds{};
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const MixLine& line = mix[i];
        if (line.position >= facts_.entries.size() || Family(line.position) < 0) {
            return "un ingrédient sans famille connue";
        }
        if (line.share < 1) {
            return "une part de moins de 1 %";
        }
        total += line.share;
        const IngredientKind kind = Kind(line.position);
        base = base || IsBaseKind(kind);
        kinds[static_cast<std::size_t>(kind)] += line.share;
        for (std::size_t j = 0; j < i; ++j) {
            // Tested before the family rule, which would let the same spirit, herb or spice
            // through twice.
            if (mix[j].position == line.position) {
                return "un ingrédient versé deux fois";
            }
            const int a = Family(mix[j].position);
            const int b = Family(line.position);
            // Both lines must be of a repeatable kind: a spirit and a liqueur sharing a family are
            // refused.
            if (a == b && !(MayRepeatFamily(kind) && MayRepeatFamily(Kind(mix[j].position)))) {
                return "une famille deux fois";
            }
            if (!GoTogether(a, b)) {
                return "deux familles qui ne vont pas ensemble";
            }
        }
    }
    if (total != 100) {
        return "des parts qui ne font pas 100 %";
    }
    if (!base) {
        return "ni alcool ni vin";
    }
    for (std::size_t k = 0; k < kIngredientKinds; ++k) {
        if (kinds[k] > limits_[k]) {
            return "trop de " + std::string(kIngredientKindNames[k]);
        }
    }
    // The comparison ignores shares and repeats, so new proportions of a book cocktail's families
    // are still refused.
    if (IsBookFamilySet(FamilySet(mix))) {
        return "les familles d'un cocktail du livre";
    }
    return std::nullopt;
}

// For example, 50 % of an ingredient at 40 % vol and 30 % of one at 20 give 20 + 6 = 26. The
// shares are not normalised, so they should add up to 100.
double MixStrength(const Mix& mix, const CatalogueFacts& facts) {
    double strength = 0;
    for (const MixLine& line : mix) {
        if (line.position < facts.entries.size() && facts.entries[line.position].abv) {
            strength += *facts.entries[line.position].abv * line.share / 100.0;
        }
    }
    return strength;
}
