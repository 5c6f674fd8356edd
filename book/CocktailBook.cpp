/*
 * Keeps the book sorted by name in three parallel vectors, where one index gives the sort key, the
 * name and the cocktail of an entry. Each change must be made to all three, or names would end up
 * beside the wrong cocktails.
 */
#include "book/CocktailBook.h"

#include "book/SortedInsert.h"

CocktailBook::CocktailBook(const std::string& locale) : collation_(NameCollation::ForBook(locale)) {}

std::size_t CocktailBook::Add(std::string name, Cocktail cocktail) {
    std::string key = collation_.SortKey(name);
    const std::size_t index = SortedInsertIndex(keys_, key);
    const auto offset = static_cast<std::ptrdiff_t>(index);
    keys_.insert(keys_.begin() + offset, std::move(key));
    names_.insert(names_.begin() + offset, std::move(name));
    cocktails_.insert(cocktails_.begin() + offset, std::move(cocktail));
    return index;
}

void CocktailBook::AddAll(std::vector<std::pair<std::string, Cocktail>> entries) {
    keys_.reserve(keys_.size() + entries.size());
    names_.reserve(names_.size() + entries.size());
    cocktails_.reserve(cocktails_.size() + entries.size());
    for (auto& [name, cocktail] : entries) {
        // The key is made before the name is moved from on the next line; the reverse order would
        // sort by a moved-from string.
        keys_.push_back(collation_.SortKey(name));
        names_.push_back(std::move(name));
        cocktails_.push_back(std::move(cocktail));
    }
    // The keys alone decide the order; names and cocktails follow them.
    StableSortByKeys(keys_, names_, cocktails_);
}

void CocktailBook::Remove(const std::vector<std::size_t>& indices) {
    RemoveIndices(indices, names_, cocktails_, keys_);
}
