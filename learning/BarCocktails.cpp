/*
 * Measures each cocktail of the book against the owned ingredients, then picks lists out of the
 * results. One pass over a cocktail's lines gathers up to two distinct missing positions and
 * settles its reach. The list functions read nothing but these standings, and take a standing's
 * index as the cocktail's book index, so the vector must stay in book order.
 */
#include "learning/BarCocktails.h"

#include "book/IdPositions.h"

std::vector<BarStanding> BarStandings(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                      const std::vector<bool>& owned) {
    const IdPositions positions(catalogue);
    std::vector<BarStanding> standings(book.Count());
    for (std::size_t i = 0; i < book.Count(); ++i) {
        BarStanding& standing = standings[i];
        for (const Ingredient& line : book.At(i).Ingredients) {
            const int found = positions.Of(line.Id);
            if (found < 0) {
                // This replaces even TooFar, and no later line can change it, so reading stops.
                standing.reach = BarStanding::Reach::UnknownLine;
                break;
            }
            const auto p = static_cast<std::size_t>(found);
            // A position beyond the end of owned counts as not owned.
            if (p < owned.size() && owned[p]) {
                continue;
            }
            if (standing.reach == BarStanding::Reach::TooFar) {
                // Still read on: a later line may name no ingredient at all.
                continue;
            }
            const std::size_t count = standing.missingCount;
            // An ingredient on several lines is one bottle to buy, so it counts once.
            if ((count > 0 && standing.missing[0] == p) || (count > 1 && standing.missing[1] == p)) {
                continue;
            }
            if (count == 2) {
                standing.reach = BarStanding::Reach::TooFar;
                continue;
            }
            standing.missing[count] = p;
            // Keeps the pair ascending: 7 found first and then 3 gives {7, 3}, swapped to {3, 7}.
            if (count == 1 && standing.missing[0] > p) {
                std::swap(standing.missing[0], standing.missing[1]);
            }
            ++standing.missingCount;
        }
        if (standing.reach != BarStanding::Reach::Within) {
            // The count has a meaning with Within alone; positions already stored in missing are
            // not cleared.
            standing.missingCount = 0;
        }
    }
    return standings;
}

std::vector<std::size_t> MakeableCocktails(const std::vector<BarStanding>& standings) {
    std::vector<std::size_t> makeable;
    for (std::size_t i = 0; i < standings.size(); ++i) {
        if (standings[i].Makeable()) {
            makeable.push_back(i);
        }
    }
    return makeable;
}

std::vector<AlmostMakeable> AlmostMakeableCocktails(const std::vector<BarStanding>& standings) {
    std::vector<AlmostMakeable> almost;
    for (std::size_t i = 0; i < standings.size(); ++i) {
        const BarStanding& standing = standings[i];
        if (standing.reach == BarStanding::Reach::Within && standing.missingCount > 0) {
            almost.push_back({i, std::vector<std::size_t>(standing.missing.begin(),
                                                          standing.missing.begin() + standing.missingCount)});
        }
    }
    return almost;
}
