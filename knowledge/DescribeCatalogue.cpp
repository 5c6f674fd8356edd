#include "knowledge/IngredientKnowledge.h"

#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/IdPositions.h"
#include "book/Windows1252.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

std::vector<std::string> SuggestFamilies(const std::vector<IngredientFacts>& facts,
                                         const IngredientCatalogue& catalogue, const CocktailBook& book) {
    std::vector<std::string> suggested(facts.size());
    const IdPositions positions(catalogue);
    // The known families, numbered.
    std::map<std::string, int> numbers;
    std::vector<const std::string*> names;
    std::vector<int> familyOf(facts.size(), -1);
    for (std::size_t p = 0; p < facts.size(); ++p) {
        if (facts[p].known) {
            const auto [found, added] = numbers.emplace(facts[p].family, static_cast<int>(names.size()));
            if (added) {
                names.push_back(&found->first);
            }
            familyOf[p] = found->second;
        }
    }
    // Per family, how many cocktails use it with each other family (the same both ways); per unknown
    // position, how many cocktails use it with each family.
    std::vector<std::unordered_map<int, double>> contexts(names.size());
    std::map<std::size_t, std::unordered_map<int, double>> unknownContexts;
    std::vector<int> families;
    std::vector<std::size_t> unknowns;
    for (std::size_t c = 0; c < book.Count(); ++c) {
        families.clear();
        unknowns.clear();
        for (const Ingredient& line : book.At(c).Ingredients) {
            const int position = positions.Of(line.Id);
            if (position < 0 || static_cast<std::size_t>(position) >= facts.size()) {
                continue;
            }
            const auto p = static_cast<std::size_t>(position);
            if (familyOf[p] >= 0) {
                families.push_back(familyOf[p]);
            } else {
                unknowns.push_back(p);
            }
        }
        std::sort(families.begin(), families.end());
        families.erase(std::unique(families.begin(), families.end()), families.end());
        std::sort(unknowns.begin(), unknowns.end());
        unknowns.erase(std::unique(unknowns.begin(), unknowns.end()), unknowns.end());
        for (const int f : families) {
            for (const int g : families) {
                if (g != f) {
                    contexts[static_cast<std::size_t>(f)][g] += 1;
                }
            }
        }
        for (const std::size_t u : unknowns) {
            auto& context = unknownContexts[u];
            for (const int f : families) {
                context[f] += 1;
            }
        }
    }
    std::vector<double> norms(names.size());
    for (std::size_t f = 0; f < names.size(); ++f) {
        for (const auto& [g, count] : contexts[f]) {
            norms[f] += count * count;
        }
        norms[f] = std::sqrt(norms[f]);
    }
    // The cosine of an unknown entry's context with each family's, through the families both are used with:
    // the family f is used with g as often as g with f.
    std::vector<double> dots(names.size());
    std::vector<int> touched;
    for (const auto& [position, context] : unknownContexts) {
        double norm = 0;
        for (const auto& [g, count] : context) {
            norm += count * count;
            for (const auto& [f, shared] : contexts[static_cast<std::size_t>(g)]) {
                if (dots[static_cast<std::size_t>(f)] == 0) {
                    touched.push_back(f);
                }
                dots[static_cast<std::size_t>(f)] += count * shared;
            }
        }
        norm = std::sqrt(norm);
        double best = 0;
        int bestFamily = -1;
        for (const int f : touched) {
            const auto i = static_cast<std::size_t>(f);
            const double score = dots[i] / (norm * norms[i]);
            if (score > best || (score == best && bestFamily >= 0 &&
                                 *names[i] < *names[static_cast<std::size_t>(bestFamily)])) {
                best = score;
                bestFamily = f;
            }
            dots[i] = 0;
        }
        touched.clear();
        if (bestFamily >= 0) {
            suggested[position] = *names[static_cast<std::size_t>(bestFamily)];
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
        const auto [found, added] = numbers.emplace(family, static_cast<int>(described.families.size()));
        if (added) {
            described.families.push_back(family);
        }
        described.familyIndex[p] = found->second;
    }
    return described;
}

std::optional<FamilyCorrection> NeededCorrection(const IngredientKnowledge& knowledge, std::string_view name,
                                                 const FamilyCorrection& wanted) {
    if (const KnownIngredient* match = knowledge.Match(name)) {
        if (FamilyCorrection{match->family, match->kind, match->abv} == wanted) {
            return std::nullopt;
        }
    }
    return wanted;
}
