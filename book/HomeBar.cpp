/*
 * Changes the bar's set of Ids and projects it onto a catalogue. Both projections walk the
 * catalogue, not the set, so a held Id with no entry yields nothing and entries sharing an Id each
 * count.
 */
#include "book/HomeBar.h"

bool HomeBar::Set(int32_t id, bool owned) {
    if (owned) {
        return ids_.insert(id).second;
    }
    return ids_.erase(id) != 0;
}

std::vector<bool> HomeBar::OwnedFlags(const IngredientCatalogue& catalogue) const {
    std::vector<bool> flags(catalogue.Count(), false);
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        flags[p] = Contains(catalogue.At(p).Id);
    }
    return flags;
}

std::vector<std::size_t> HomeBar::OwnedPositions(const IngredientCatalogue& catalogue) const {
    std::vector<std::size_t> positions;
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        if (Contains(catalogue.At(p).Id)) {
            positions.push_back(p);
        }
    }
    return positions;
}
