/*
 * Builds the facts of every catalogue position in up to three passes: a correction or table match,
 * a family suggested from the cocktails for entries that have neither, then a number for each
 * distinct family. DescribeCatalogue drives them and calls SuggestFamilies only when some entry
 * stays unknown. The suggestion compares the known families found around an unknown entry with
 * those found around each known family. The vectors share the catalogue's order, so the facts hold
 * only while its positions do not change.
 */
#include "knowledge/IngredientKnowledge.h"

#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/IdPositions.h"
#include "book/Windows1252.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// How often each known family is used in one cocktail with something: for an entry, or for a family.
using Context = std::map<std::string, double>;

// The norm of b needs its own loop because its families missing from a count too. With a = {gin:
// 2, lime: 1} and b = {gin: 1}, the dot product is 2 and the squared norms are 5 and 1, which
// gives about 0.89. An empty context gives 0 instead of a division by zero.
double Cosine(const Context& a, const Context& b) {
    double dot = 0;
    double normA = 0;
    double normB = 0;
    for (const auto& [family, count] : a) {
        normA += count * count;
        if (const auto other = b.find(family); other != b.end()) {
            dot += count * other->second;
        }
    }
    for (const auto& [family, count] : b) {
        normB += count * count;
    }
    return normA > 0 && normB > 0 ? dot / std::sqrt(normA * normB) : 0;
}

} // namespace

std::vector<std::string> SuggestFamilies(const std::vector<IngredientFacts>& facts,
                                         const IngredientCatalogue& catalogue, const CocktailBook& book) {
    std::vector<std::string> suggested(facts.size());
    const IdPositions positions(catalogue);
    // Per family, the families it is used with; per unknown position, the same.
    std::map<std::string, Context> familyContexts;
    std::map<std::size_t, Context> unknownContexts;
    for (std::size_t c = 0; c < book.Count(); ++c) {
        // Sets, so that a family or an unknown entry on two lines of a cocktail counts once for
        // that cocktail.
        std::set<std::string> families;
        std::set<std::size_t> unknowns;
        for (const Ingredient& line : book.At(c).Ingredients) {
            const int position = positions.Of(line.Id);
            // A line without a position among the facts takes no part in the counts.
            if (position < 0 || static_cast<std::size_t>(position) >= facts.size()) {
                continue;
            }
            const IngredientFacts& entry = facts[static_cast<std::size_t>(position)];
            if (entry.known) {
                families.insert(entry.family);
            } else {
                unknowns.insert(static_cast<std::size_t>(position));
            }
        }
        for (const std::string& family : families) {
            for (const std::string& other : families) {
                // A family is not its own companion, so a cocktail with a single known family adds
                // to the contexts of its unknown entries but to no family's.
                if (other != family) {
                    familyContexts[family][other] += 1;
                }
            }
        }
        for (const std::size_t u : unknowns) {
            Context& context = unknownContexts[u];
            for (const std::string& family : families) {
                context[family] += 1;
            }
        }
    }
    for (const auto& [position, context] : unknownContexts) {
        double best = 0;
        for (const auto& [family, familyContext] : familyContexts) {
            const double score = Cosine(context, familyContext);
            // Starting from 0 with a strict comparison, a family that shares no companion is not
            // suggested, and of equal scores the first in map order stays.
            if (score > best) {
                best = score;
                suggested[position] = family;
            }
        }
    }
    return suggested;
}

CatalogueFacts DescribeCatalogue(const IngredientKnowledge& knowledge, const IngredientCatalogue& catalogue,
                                 const CocktailBook& book, const FamilyCorrections& corrections) {
    CatalogueFacts described;
    described.entries.resize(catalogue.Count());
    bool anyUnknown = false;
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const Ingredient& ingredient = catalogue.At(p);
        IngredientFacts& facts = described.entries[p];
        const KnownIngredient* match = knowledge.Match(Windows1252ToUtf8(ingredient.Nom));
        if (match) {
            facts.frenchName = match->frenchName;
        }
        // The correction replaces family, kind and strength together, even with no strength, while
        // the French name still comes from the table match.
        if (const auto corrected = corrections.find(ingredient.Id); corrected != corrections.end()) {
            facts.known = true;
            facts.family = corrected->second.family;
            facts.kind = corrected->second.kind;
            facts.abv = corrected->second.abv;
        } else if (match) {
            facts.known = true;
            facts.family = match->family;
            facts.kind = match->kind;
            facts.abv = match->abv;
        } else {
            anyUnknown = true;
        }
    }
    if (anyUnknown) {
        const std::vector<std::string> suggested = SuggestFamilies(described.entries, catalogue, book);
        for (std::size_t p = 0; p < suggested.size(); ++p) {
            if (!suggested[p].empty()) {
                // The entry stays unknown: only its family is filled in, its kind remains Other
                // and it has no strength.
                described.entries[p].family = suggested[p];
                described.entries[p].suggested = true;
            }
        }
    }
    described.familyIndex.assign(catalogue.Count(), -1);
    std::map<std::string, int> numbers;
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const std::string& family = described.entries[p].family;
        if (family.empty()) {
            continue;
        }
        // The number is the size of the list before the family is added, and a family already
        // numbered keeps its own: rum, gin, rum gives 0, 1, 0.
        const auto [found, added] = numbers.emplace(family, static_cast<int>(described.families.size()));
        if (added) {
            described.families.push_back(family);
        }
        described.familyIndex[p] = found->second;
    }
    return described;
}
