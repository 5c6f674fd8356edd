#pragma once
#include "book/Catalogue.h"
#include <cstddef>
#include <cstdint>
#include <unordered_map>

// The catalogue position of every Id, as PositionIngredient finds it (the first entry with that Id in
// catalogue order), for code that looks up every line of the book: one table instead of a scan of the
// catalogue per line. It describes the catalogue as it was when made.
class IdPositions {
public:
    // Indexes the catalogue's entries.
    explicit IdPositions(const IngredientCatalogue& catalogue);
    // The position of the first entry with this Id, or -1.
    int Of(int32_t id) const {
        const auto found = positions_.find(id);
        return found == positions_.end() ? -1 : static_cast<int>(found->second);
    }

private:
    std::unordered_map<int32_t, std::size_t> positions_;
};
