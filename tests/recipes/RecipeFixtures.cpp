/*
 * Builds a test catalogue from hand-written rows, then walks it in its own order and looks each
 * row up by Id, so that facts and family numbers line up with catalogue positions rather than with
 * the rows.
 */
#include "RecipeFixtures.h"

#include "BookRecords.h"

#include <algorithm>

FactCatalogue MakeFactCatalogue(const std::vector<FactRow>& rows) {
    std::vector<std::pair<std::string, int32_t>> entries;
    for (const FactRow& row : rows) entries.emplace_back(row.name, row.id);
    FactCatalogue made{MakeCatalogue(entries), {}};
    for (std::size_t p = 0; p < made.catalogue.Count(); ++p) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const FactRow& r) { return r.id == made.catalogue.At(p).Id; });
        IngredientFacts fact;
        fact.known = !row->family.empty();
        fact.kind = row->kind;
        fact.abv = row->abv;
        fact.family = row->family;
        fact.frenchName = row->frenchName;
        made.facts.entries.push_back(fact);
        int index = -1;
        if (!row->family.empty()) {
            const auto found = std::find(made.facts.families.begin(), made.facts.families.end(), row->family);
            // Taken before push_back, which may invalidate the iterator; for a new family it
            // equals the old size, the place the name then gets.
            index = static_cast<int>(found - made.facts.families.begin());
            if (found == made.facts.families.end()) made.facts.families.push_back(row->family);
        }
        made.facts.familyIndex.push_back(index);
    }
    return made;
}
