/*
 * Groups catalogue entries that share a family and a spelling key, and folds chosen entries into
 * one across the catalogue, the cocktails, the bar and the corrections. FindDuplicates only reads,
 * and its positions describe the catalogue as it stood, so they are out of date after a merge.
 * MergeIngredients works by Id; it runs CheckMerge before it changes anything and takes the
 * entries out of the catalogue last.
 */
#include "knowledge/Duplicates.h"

#include "book/Windows1252.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace {

// A sum of two shares or counts, held at the bounds of 32 bits.
int32_t SaturatedSum(int32_t a, int32_t b) {
    // Widened before adding, so the sum itself cannot overflow: 2147483647 + 1 is held at
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

std::vector<DuplicateGroup> FindDuplicates(const IngredientCatalogue& catalogue,
                                           const CatalogueFacts& facts) {
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> byKey;
    for (std::size_t p = 0; p < catalogue.Count() && p < facts.entries.size(); ++p) {
        const IngredientFacts& entry = facts.entries[p];
        std::string key = SpellingKey(Windows1252ToUtf8(catalogue.At(p).Nom));
        if (key.empty()) {
            continue;
        }
        // Unknown entries share the empty family, so they group among themselves and not with a
        // known entry of the same key.
        byKey[{entry.known ? entry.family : std::string(), std::move(key)}].push_back(p);
    }
    std::vector<DuplicateGroup> groups;
    for (auto& [family, positions] : byKey) {
        if (positions.size() > 1) {
            groups.push_back({family.first, family.second, std::move(positions)});
        }
    }
    // The map runs by family and key, hence the sort. A position belongs to one group only, so no
    // two groups tie.
    std::sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        return a.positions.front() < b.positions.front();
    });
    return groups;
}

std::string CheckMerge(const IngredientCatalogue& catalogue, int32_t keep,
                       const std::vector<int32_t>& others) {
    if (!catalogue.TrouverIngredient(keep)) {
        return "Aucun ingrédient du catalogue n'a l'identifiant " + std::to_string(keep);
    }
    if (others.empty()) {
        return "Aucun ingrédient à fusionner dans « " +
               Windows1252ToUtf8(catalogue.TrouverIngredient(keep)->Nom) + " » n'a été donné";
    }
    // Stops at the first fault. An Id given twice passes, since the merge gathers the Ids in a
    // set.
    for (const int32_t id : others) {
        if (id == keep) {
            return "L'ingrédient " + std::to_string(id) + " ne peut pas être fusionné avec lui-même";
        }
        if (!catalogue.TrouverIngredient(id)) {
            return "Aucun ingrédient du catalogue n'a l'identifiant " + std::to_string(id);
        }
    }
    return {};
}

MergeResult MergeIngredients(IngredientCatalogue& catalogue, CocktailBook& book, HomeBar& bar,
                             FamilyCorrections& corrections, int32_t keep,
                             const std::vector<int32_t>& others) {
    MergeResult result;
    result.error = CheckMerge(catalogue, keep, others);
    if (!result.error.empty()) {
        return result;
    }
    const std::set<int32_t> merged(others.begin(), others.end());
    Ingredient& kept = *catalogue.TrouverIngredient(keep);
    const std::string keptName = kept.Nom;

    for (std::size_t c = 0; c < book.Count(); ++c) {
        std::vector<Ingredient>& lines = book.At(c).Ingredients;
        // The size stands for "no line kept yet". Once set, target stays below i, so it cannot
        // equal the size again as lines are erased.
        std::size_t target = lines.size();
        bool joined = false;
        for (std::size_t i = 0; i < lines.size();) {
            const bool isMerged = merged.count(lines[i].Id) != 0;
            if (!isMerged && lines[i].Id != keep) {
                ++i;
                continue;
            }
            if (isMerged) {
                ++result.linesRepointed;
            }
            if (target == lines.size()) {
                target = i;
                lines[i].Id = keep;
                lines[i].Nom = keptName;
                ++i;
                continue;
            }
            // After the erase the next line stands at i, so i does not advance. If keep has 30,
            // another ingredient 10 and a merged entry 20, the cocktail ends with keep at 50 and
            // the other at 10.
            lines[target].Qtite = SaturatedSum(lines[target].Qtite, lines[i].Qtite);
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
        }
        if (joined) {
            ++result.cocktailsJoined;
        }
    }

    bool owned = false;
    for (const int32_t id : merged) {
        // Set stands left of the || so that it runs for each merged Id, even once owned is true.
        owned = bar.Set(id, false) || owned;
    }
    if (owned) {
        bar.Set(keep, true);
    }

    // A correction of keep's own wins. Otherwise the lowest merged Id that has one gives it,
    // whatever the order of others.
    if (corrections.count(keep) == 0) {
        for (const int32_t id : merged) {
            if (const auto found = corrections.find(id); found != corrections.end()) {
                corrections.emplace(keep, found->second);
                break;
            }
        }
    }
    for (const int32_t id : merged) {
        corrections.erase(id);
    }

    int32_t freq = kept.Freq;
    std::vector<std::size_t> removed;
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        if (merged.count(catalogue.At(p).Id) != 0) {
            freq = SaturatedSum(freq, catalogue.At(p).Freq);
            removed.push_back(p);
        }
    }
    // Written before Remove, because kept refers to an entry inside the catalogue that the removal
    // may move.
    kept.Freq = freq;
    catalogue.Remove(removed);
    result.entriesRemoved = removed.size();
    return result;
}
