#pragma once
#include "book/Collation.h"
#include "book/Ingredient.h"
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The ingredient catalogue: owns its records, kept sorted by name without regard to case.
// A position is the 0-based index in this order, and the index into every ingredient vector.
class IngredientCatalogue {
public:
    // Orders names by the given locale (empty: the environment's).
    explicit IngredientCatalogue(const std::string& locale = {});

    // Inserts at the sorted place, after any entry that compares equal; returns the position.
    std::size_t Add(Ingredient ingredient);
    // Adds many records at once, in O(n log n): the catalogue is then what adding them one by one, in
    // this order, would give (equal names keep this order, after the entries already there).
    void AddAll(std::vector<Ingredient> ingredients);
    // Removes the entries at these positions (any order, duplicates ignored).
    void Remove(const std::vector<std::size_t>& positions);
    // Number of entries.
    std::size_t Count() const { return entries_.size(); }
    // The record at a position.
    const Ingredient& At(std::size_t position) const { return entries_[position]; }
    Ingredient& At(std::size_t position) { return entries_[position]; }

    // The first record with this Id in catalogue order, or nullptr (a linear scan).
    const Ingredient* TrouverIngredient(int32_t id) const;
    Ingredient* TrouverIngredient(int32_t id);
    // The position of the first record with this Id, or -1 (a linear scan).
    int PositionIngredient(int32_t id) const;

    // Highest identifier issued or read; starts at 0 and never falls below it.
    int32_t MaxIdIngredient() const { return maxId_; }
    // Raises MaxIdIngredient to id when id is larger.
    void NoteIdInUse(int32_t id);
    // Whether an identifier is left to issue: MaxIdIngredient + 1 still fits 32 bits.
    bool CanIssueId() const { return maxId_ < std::numeric_limits<int32_t>::max(); }
    // Issues the next identifier: MaxIdIngredient + 1, which becomes MaxIdIngredient. Needs CanIssueId().
    int32_t IssueId();

private:
    NameCollation collation_;
    std::vector<Ingredient> entries_;
    std::vector<std::string> keys_;
    int32_t maxId_ = 0;
};
