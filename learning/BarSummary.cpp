#include "learning/BarSummary.h"

BarSummary SummariseBar(const IngredientCatalogue& catalogue, const CocktailBook& book, const HomeBar& bar) {
    const std::vector<bool> owned = bar.OwnedFlags(catalogue);
    const std::vector<BarStanding> standings = BarStandings(catalogue, book, owned);
    BarSummary summary;
    for (std::size_t p = 0; p < owned.size(); ++p) {
        if (owned[p]) {
            summary.owned.push_back(p);
        }
    }
    summary.makeable = MakeableCocktails(standings);
    summary.almost = AlmostMakeableCocktails(standings);
    summary.bottles = NextBottles(book, standings);
    summary.pairs = NextBottlePairs(book, standings);
    return summary;
}
