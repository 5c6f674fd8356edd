/*
 * Holds the per-cocktail entries in a map sorted by name and keeps them in step with the book, and
 * translates between methods and their names. Entries are tied to cocktails by exact name bytes
 * only, so Rename, Removed and DropOrphans ask the book which names are still in use before
 * erasing.
 */
#include "recipes/RecipeNotes.h"

#include "recipes/TextFold.h"

#include <set>

std::optional<Method> MethodNamed(std::string_view name) {
    // The name is folded before comparing, so the words listed below must be written in their
    // folded form, as "melange" is.
    const std::string folded = FoldText(name);
    for (std::size_t i = 0; i < kMethods; ++i) {
        if (folded == kMethodNames[i] || folded == FoldText(kMethodFrench[i])) return static_cast<Method>(i);
    }
    // The usual words of recipes for each method.
    static const std::array<std::pair<std::string_view, Method>, 14> words = {{
        {"shake", Method::Shaken}, {"secoue", Method::Shaken}, {"shaker", Method::Shaken},
        {"stir", Method::Stirred}, {"melange", Method::Stirred}, {"build", Method::Built},
        {"construit", Method::Built}, {"blend", Method::Blended}, {"mixe", Method::Blended},
        {"throw", Method::Thrown}, {"layer", Method::Layered}, {"float", Method::Layered},
        {"muddle", Method::Muddled}, {"pile", Method::Muddled}}};
    // The whole text must equal a word: "shake" is known, "shake well" is not.
    for (const auto& [word, method] : words)
        if (folded == word) return method;
    return std::nullopt;
}

std::string_view MethodName(Method method) {
    // The enum value is the index, so the name arrays must follow the enum's order.
    return kMethodNames[static_cast<std::size_t>(method)];
}

std::string_view MethodFrench(Method method) {
    return kMethodFrench[static_cast<std::size_t>(method)];
}

const RecipeNote* RecipeNotes::Find(const std::string& name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second;
}

RecipeNote& RecipeNotes::Entry(const std::string& name) {
    // This inserts a missing name, so even an entry left at its defaults makes these notes differ
    // from notes without it.
    return entries_[name];
}

RecipeNote RecipeNotes::Of(const std::string& name) const {
    const RecipeNote* note = Find(name);
    return note ? *note : RecipeNote{};
}

void RecipeNotes::Set(const std::string& name, const RecipeNote& note) {
    // Erasing a default entry lets notes reset by the user compare equal to notes that never had
    // it.
    if (note == RecipeNote{}) {
        entries_.erase(name);
    } else {
        entries_[name] = note;
    }
}

bool BookHolds(const CocktailBook& book, const std::string& name) {
    for (std::size_t i = 0; i < book.Count(); ++i)
        if (book.NameAt(i) == name) return true;
    return false;
}

// Call this after the book has changed: if the renamed cocktail still bore its old name there, the
// entry would be copied instead of moved.
void RecipeNotes::Rename(const std::string& from, const std::string& to, const CocktailBook& book) {
    if (from == to) return;
    const auto found = entries_.find(from);
    if (found == entries_.end()) return;
    // Copied before the erase, which invalidates the iterator.
    RecipeNote note = found->second;
    if (!BookHolds(book, from)) entries_.erase(found);
    entries_[to] = std::move(note);
}

// As with Rename, the book must already have lost the cocktails, or their entries stay.
void RecipeNotes::Removed(const std::vector<std::string>& names, const CocktailBook& book) {
    for (const std::string& name : names)
        if (!BookHolds(book, name)) entries_.erase(name);
}

std::vector<std::string> RecipeNotes::DropOrphans(const CocktailBook& book) {
    // The names are gathered once, so each entry costs a lookup rather than a walk through the
    // book.
    std::set<std::string> held;
    for (std::size_t i = 0; i < book.Count(); ++i) held.insert(book.NameAt(i));
    std::vector<std::string> dropped;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (held.count(it->first) == 0) {
            dropped.push_back(it->first);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

bool RecipeNotes::ToRate(const std::string& name) const {
    const RecipeNote* note = Find(name);
    return note && note->toRate;
}
