/*
 * Recomputes the limits of a drink from the book, then holds each proposal against them. The first
 * pass over the book collects the largest share of each kind, the complete family sets and the
 * pairs of families poured together. The second pass walks each mix line by line, adding up
 * shares, kinds, families and strength, and compares the sums with what the first pass found. The
 * sets already seen carry over from one proposal to the next, so the whole list has to come in one
 * call.
 */
#include "InventionChecks.h"

#include "book/IdPositions.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

void ExpectEveryRule(const CatalogueFacts& facts, const IngredientCatalogue& catalogue, const CocktailBook& book,
                     const FamilyPairTest& classicPair, const std::vector<std::size_t>& inBar,
                     std::size_t maxLines, const std::vector<InventedProposal>& proposals) {
    const IdPositions ids(catalogue);
    // The largest share of each kind in one book cocktail (whole percent, rounded down), the book's sets
    // of families, and the pairs of families its cocktails pour together.
    std::map<IngredientKind, int64_t> most;
    std::set<std::set<std::string>> bookSets;
    std::set<std::pair<std::string, std::string>> together;
    for (std::size_t c = 0; c < book.Count(); ++c) {
        std::map<IngredientKind, int64_t> kinds;
        int64_t total = 0;
        std::set<std::string> set;
        bool unknown = false;
        for (const Ingredient& line : book.At(c).Ingredients) {
            if (line.Qtite <= 0) {
                continue;
            }
            // Counted before the family lookup, so an unknown ingredient still dilutes the shares
            // of the known kinds.
            total += line.Qtite;
            const int p = ids.Of(line.Id);
            // The sign test has to come first: a negative position turned into an index would read
            // far outside the entries.
            if (p < 0 || facts.entries[static_cast<std::size_t>(p)].family.empty()) {
                unknown = true;
                continue;
            }
            const IngredientFacts& entry = facts.entries[static_cast<std::size_t>(p)];
            kinds[entry.kind] += line.Qtite;
            set.insert(entry.family);
        }
        // A cocktail that pours nothing would divide by zero below.
        if (total == 0) {
            continue;
        }
        for (const auto& [kind, sum] : kinds) {
            // Multiplying before dividing keeps the integer percent: 1 part of 3 gives 33, where 1
            // / 3 * 100 would give 0.
            most[kind] = std::max(most[kind], sum * 100 / total);
        }
        for (const std::string& a : set) {
            for (const std::string& b : set) {
                // Both orders go in, so the lookup further down needs no sorting.
                together.insert({a, b});
            }
        }
        // An unknown line leaves the set incomplete, and recording it would forbid a smaller set
        // that the cocktail doesn't really have. Its kinds and pairs still count.
        if (!unknown) {
            bookSets.insert(set);
        }
    }
    const auto limit = [&](IngredientKind kind) {
        const int64_t cap = kKindShareCaps[static_cast<std::size_t>(kind)];
        const auto found = most.find(kind);
        return found == most.end() ? cap : std::min(cap, found->second);
    };
    std::set<std::set<std::string>> seen;
    EXPECT_LE(proposals.size(), kInventedProposals);
    for (const InventedProposal& proposal : proposals) {
        const Mix& mix = proposal.mix;
        SCOPED_TRACE(testing::PrintToString(mix));
        EXPECT_GE(mix.size(), 2u);
        EXPECT_LE(mix.size(), maxLines);
        int32_t total = 0;
        bool base = false;
        std::map<IngredientKind, int32_t> kinds;
        std::map<std::string, int> families;
        std::set<std::size_t> positions;
        double strength = 0;
        for (const MixLine& line : mix) {
            EXPECT_NE(std::find(inBar.begin(), inBar.end(), line.position), inBar.end());
            EXPECT_TRUE(positions.insert(line.position).second);
            const IngredientFacts& entry = facts.entries[line.position];
            // Leaves the function on failure, so the remaining proposals go unchecked.
            ASSERT_FALSE(entry.family.empty());
            EXPECT_GE(line.share, 1);
            total += line.share;
            kinds[entry.kind] += line.share;
            base = base || entry.kind == IngredientKind::Spirit || entry.kind == IngredientKind::Liqueur ||
                   entry.kind == IngredientKind::Wine;
            // The count goes up first, so the kind is examined from the second line of a family
            // on.
            if (++families[entry.family] > 1) {
                EXPECT_TRUE(entry.kind == IngredientKind::Spirit || entry.kind == IngredientKind::Herb ||
                            entry.kind == IngredientKind::Spice)
                    << entry.family;
            }
            // Gin of 40 poured at a share of 60 adds 24; an ingredient without a strength adds 0.
            strength += entry.abv.value_or(0.0) * line.share / 100.0;
        }
        EXPECT_EQ(total, 100);
        EXPECT_TRUE(base);
        for (const auto& [kind, share] : kinds) {
            EXPECT_LE(share, limit(kind)) << KindName(kind);
        }
        std::set<std::string> set;
        for (const auto& [family, count] : families) {
            set.insert(family);
        }
        for (const std::string& a : set) {
            for (const std::string& b : set) {
                EXPECT_TRUE(a == b || together.count({a, b}) != 0 || classicPair(a, b))
                    << a << " + " << b;
            }
        }
        EXPECT_EQ(bookSets.count(set), 0u);
        EXPECT_TRUE(seen.insert(set).second);
        EXPECT_DOUBLE_EQ(proposal.strength, strength);
    }
}
