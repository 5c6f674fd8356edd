#include "learning/BarSummary.h"

BarSummary SummariseBar(const IngredientCatalogue& catalogue, const CocktailBook& book, const HomeBar& bar,
                        const CatalogueFacts* families) {
    const std::vector<bool> owned = bar.OwnedFlags(catalogue);
    const BarCoverage coverage = CoverBar(owned, families);
    const std::vector<BarStanding> standings = BarStandings(catalogue, book, coverage);
    BarSummary summary;
    for (std::size_t p = 0; p < owned.size(); ++p) {
        if (owned[p]) {
            summary.owned.push_back(p);
        }
    }
    summary.makeable = MakeableCocktails(standings);
    summary.almost = AlmostMakeableCocktails(standings);
    summary.substitutes = BarSubstitutes(catalogue, book, coverage, standings);
    summary.bottles = NextBottles(book, standings);
    // The pairs are drawn from the standings' missing needs, so an entry that the bar's family covers,
    // or one whose family another entry stands for, is never offered.
    summary.pairs = NextBottlePairs(book, standings);
    std::vector<std::size_t> members(owned.size(), 0);
    for (std::size_t p = 0; p < owned.size(); ++p) {
        ++members[coverage.need[p]];
    }
    summary.needNames.resize(owned.size());
    for (std::size_t p = 0; p < owned.size(); ++p) {
        const std::size_t need = coverage.need[p];
        if (families != nullptr && need == p && members[p] > 1 && p < families->familyIndex.size()) {
            summary.needNames[p] = families->families[static_cast<std::size_t>(families->familyIndex[p])];
        }
    }
    return summary;
}
