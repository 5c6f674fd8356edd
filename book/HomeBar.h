#pragma once
#include "book/Catalogue.h"
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// The user's bar: the catalogue ingredients they own, by Id. An Id that no catalogue entry holds any
// more stays in the bar (a later undo of the removal finds it) but counts for nothing.
class HomeBar {
public:
    HomeBar() = default;
    explicit HomeBar(std::set<int32_t> ids) : ids_(std::move(ids)) {}

    // Whether the bar holds this Id.
    bool Contains(int32_t id) const { return ids_.count(id) != 0; }
    // Puts an Id into the bar or takes it out; returns whether the bar changed.
    bool Set(int32_t id, bool owned);
    // Every Id held, ascending, those no longer in the catalogue included.
    const std::set<int32_t>& Ids() const { return ids_; }

    // One flag per catalogue position: whether that entry is in the bar.
    std::vector<bool> OwnedFlags(const IngredientCatalogue& catalogue) const;
    // The catalogue positions of the entries in the bar, ascending.
    std::vector<std::size_t> OwnedPositions(const IngredientCatalogue& catalogue) const;

    friend bool operator==(const HomeBar&, const HomeBar&) = default;

private:
    std::set<int32_t> ids_;
};
