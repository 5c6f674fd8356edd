/*
 * Works out which cocktails a bar can make, which lack one or two ingredients, and which bottle
 * stands in for another. CoverBar turns the owned flags, with families when given, into a
 * coverage; BarStandings reads each cocktail's lines against it; MakeableCocktails,
 * AlmostMakeableCocktails and BarSubstitutes then sort through the standings. Nothing is shared
 * between calls, so BarSubstitutes must be given the coverage and book its standings were made
 * from. Ingredients are handled as catalogue positions and cocktails as book indices.
 */
#include "learning/BarCocktails.h"

#include "book/IdPositions.h"

#include <algorithm>

BarCoverage CoverBar(const std::vector<bool>& owned, const CatalogueFacts* families) {
    const std::size_t count = owned.size();
    BarCoverage coverage;
    coverage.coveredBy.assign(count, -1);
    coverage.need.resize(count);
    // Per family: its first position, and its first position in the bar.
    std::vector<std::size_t> firstOfFamily;
    std::vector<int> firstOwned;
    if (families != nullptr) {
        // The value count lies past the last position and means none seen yet.
        firstOfFamily.assign(families->families.size(), count);
        firstOwned.assign(families->families.size(), -1);
    }
    const auto familyOf = [&](std::size_t p) -> int {
        // Returning -1 leaves the position to stand for itself in both passes below.
        if (families == nullptr || p >= families->familyIndex.size()) {
            return -1;
        }
        // A suggested family is a guess: only a known entry's family (the table's or the user's) counts.
        if (p < families->entries.size() && !families->entries[p].known) {
            return -1;
        }
        const int f = families->familyIndex[p];
        return f >= 0 && static_cast<std::size_t>(f) < firstOfFamily.size() ? f : -1;
    };
    for (std::size_t p = 0; p < count; ++p) {
        coverage.need[p] = p;
        if (owned[p]) {
            coverage.coveredBy[p] = static_cast<int>(p);
        }
        const int f = familyOf(p);
        if (f >= 0) {
            const auto family = static_cast<std::size_t>(f);
            firstOfFamily[family] = std::min(firstOfFamily[family], p);
            if (owned[p] && firstOwned[family] < 0) {
                firstOwned[family] = static_cast<int>(p);
            }
        }
    }
    // A second pass is needed because the owned member may come after the line it covers. With
    // positions 0 and 2 in one family and 2 alone owned, coveredBy is {2, -1, 2} and need is {0,
    // 1, 0}.
    for (std::size_t p = 0; p < count; ++p) {
        const int f = familyOf(p);
        if (f >= 0) {
            coverage.need[p] = firstOfFamily[static_cast<std::size_t>(f)];
            // An owned ingredient keeps its own position, so it is not reported as a substitute.
            if (coverage.coveredBy[p] < 0) {
                coverage.coveredBy[p] = firstOwned[static_cast<std::size_t>(f)];
            }
        }
    }
    return coverage;
}

std::vector<BarStanding> BarStandings(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                      const std::vector<bool>& owned) {
    return BarStandings(catalogue, book, CoverBar(owned, nullptr));
}

std::vector<BarStanding> BarStandings(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                      const BarCoverage& coverage) {
    const IdPositions positions(catalogue);
    std::vector<BarStanding> standings(book.Count());
    for (std::size_t i = 0; i < book.Count(); ++i) {
        BarStanding& standing = standings[i];
        for (const Ingredient& line : book.At(i).Ingredients) {
            const int found = positions.Of(line.Id);
            if (found < 0) {
                standing.reach = BarStanding::Reach::UnknownLine;
                // Nothing later can change this verdict, which also replaces TooFar.
                break;
            }
            const auto position = static_cast<std::size_t>(found);
            // A position past the coverage counts as missing and stands for itself.
            const bool inCoverage = position < coverage.need.size();
            if (inCoverage && coverage.coveredBy[position] >= 0) {
                continue;
            }
            const std::size_t p = inCoverage ? coverage.need[position] : position;
            if (standing.reach == BarStanding::Reach::TooFar) {
                // Still read on: a later line may name no ingredient at all.
                continue;
            }
            const std::size_t count = standing.missingCount;
            // Two lines with the same need ask for one purchase, so they count once.
            if ((count > 0 && standing.missing[0] == p) || (count > 1 && standing.missing[1] == p)) {
                continue;
            }
            // Both slots are taken, so this is a third distinct need.
            if (count == 2) {
                standing.reach = BarStanding::Reach::TooFar;
                continue;
            }
            standing.missing[count] = p;
            // Keeps the pair ascending: needs 7 then 3 are stored as 3, 7.
            if (count == 1 && standing.missing[0] > p) {
                std::swap(standing.missing[0], standing.missing[1]);
            }
            ++standing.missingCount;
        }
        // TooFar and UnknownLine may come after needs were recorded; the count is cleared so that
        // it means something with Within alone.
        if (standing.reach != BarStanding::Reach::Within) {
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
            // Copies the filled slots alone, as missing has room for two even when one is used.
            almost.push_back({i, std::vector<std::size_t>(standing.missing.begin(),
                                                          standing.missing.begin() + standing.missingCount)});
        }
    }
    return almost;
}

std::vector<BarSubstitute> BarSubstitutes(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                          const BarCoverage& coverage,
                                          const std::vector<BarStanding>& standings) {
    const IdPositions positions(catalogue);
    std::vector<BarSubstitute> substitutes;
    for (std::size_t i = 0; i < standings.size() && i < book.Count(); ++i) {
        if (standings[i].reach != BarStanding::Reach::Within) {
            continue;
        }
        // Marks where this cocktail's substitutes begin, so the duplicate check leaves out earlier
        // cocktails and the same ingredient can appear again for another one.
        const std::size_t first = substitutes.size();
        for (const Ingredient& line : book.At(i).Ingredients) {
            const int found = positions.Of(line.Id);
            if (found < 0 || static_cast<std::size_t>(found) >= coverage.coveredBy.size()) {
                continue;
            }
            const auto p = static_cast<std::size_t>(found);
            const int with = coverage.coveredBy[p];
            if (with < 0 || static_cast<std::size_t>(with) == p) {
                continue;
            }
            const bool seen =
                std::any_of(substitutes.begin() + static_cast<std::ptrdiff_t>(first), substitutes.end(),
                            [p](const BarSubstitute& s) { return s.line == p; });
            if (!seen) {
                substitutes.push_back({i, p, static_cast<std::size_t>(with)});
            }
        }
    }
    return substitutes;
}
