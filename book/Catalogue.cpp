/*
 * Keeps the ingredients sorted by name through two parallel vectors: keys_[i] is the sort key of
 * entries_[i], so every insertion, sort or removal must treat both alike. Identifiers are handled
 * apart from the records: adding a record does not raise maxId_, so the caller must report its Id
 * through NoteIdInUse before issuing new ones.
 */
#include "book/Catalogue.h"

#include "book/SortedInsert.h"

IngredientCatalogue::IngredientCatalogue(const std::string& locale)
    : collation_(NameCollation::ForCatalogue(locale)) {}

std::size_t IngredientCatalogue::Add(Ingredient ingredient) {
    std::string key = collation_.SortKey(ingredient.Nom);
    const std::size_t position = SortedInsertIndex(keys_, key);
    const auto offset = static_cast<std::ptrdiff_t>(position);
    keys_.insert(keys_.begin() + offset, std::move(key));
    entries_.insert(entries_.begin() + offset, std::move(ingredient));
    return position;
}

// Appends first and sorts once, so the order is broken until the last line; nothing may look up a
// sorted place in between.
void IngredientCatalogue::AddAll(std::vector<Ingredient> ingredients) {
    keys_.reserve(keys_.size() + ingredients.size());
    entries_.reserve(entries_.size() + ingredients.size());
    for (Ingredient& ingredient : ingredients) {
        keys_.push_back(collation_.SortKey(ingredient.Nom));
        entries_.push_back(std::move(ingredient));
    }
    StableSortByKeys(keys_, entries_);
}

void IngredientCatalogue::Remove(const std::vector<std::size_t>& positions) {
    RemoveIndices(positions, entries_, keys_);
}

// The pointer leads into entries_, so adding or removing records can invalidate it or leave it on
// another record.
const Ingredient* IngredientCatalogue::TrouverIngredient(int32_t id) const {
    const int position = PositionIngredient(id);
    return position < 0 ? nullptr : &entries_[static_cast<std::size_t>(position)];
}

Ingredient* IngredientCatalogue::TrouverIngredient(int32_t id) {
    const int position = PositionIngredient(id);
    return position < 0 ? nullptr : &entries_[static_cast<std::size_t>(position)];
}

int IngredientCatalogue::PositionIngredient(int32_t id) const {
    // The order is by name, not by Id, so no binary search is possible.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void IngredientCatalogue::NoteIdInUse(int32_t id) {
    if (id > maxId_) {
        maxId_ = id;
    }
}

int32_t IngredientCatalogue::IssueId() {
    // At the largest 32-bit value the increment would overflow, hence the need for CanIssueId
    // first.
    return ++maxId_;
}
