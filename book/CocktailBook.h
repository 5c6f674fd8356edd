#pragma once
#include "book/Cocktail.h"
#include "book/Collation.h"
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The cocktail book: owns its cocktails with their names (Windows-1252 bytes), kept sorted by name
// case-sensitively (lower case first). An index is the 0-based position in this order.
class CocktailBook {
public:
    // Orders names by the given locale (empty: the environment's).
    explicit CocktailBook(const std::string& locale = {});

    // Inserts at the sorted place, after any entry that compares equal; returns the index.
    std::size_t Add(std::string name, Cocktail cocktail);
    // Adds many named cocktails at once, in O(n log n): the book is then what adding them one by one, in
    // this order, would give (equal names keep this order, after the entries already there).
    void AddAll(std::vector<std::pair<std::string, Cocktail>> entries);
    // Removes the entries at these indices (any order, duplicates ignored).
    void Remove(const std::vector<std::size_t>& indices);
    // Number of entries.
    std::size_t Count() const { return cocktails_.size(); }
    // The name of the entry at an index.
    const std::string& NameAt(std::size_t index) const { return names_[index]; }
    // The cocktail at an index.
    const Cocktail& At(std::size_t index) const { return cocktails_[index]; }
    Cocktail& At(std::size_t index) { return cocktails_[index]; }

private:
    NameCollation collation_;
    std::vector<std::string> names_;
    std::vector<Cocktail> cocktails_;
    std::vector<std::string> keys_;
};
