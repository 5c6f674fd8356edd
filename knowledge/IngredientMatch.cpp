#include "knowledge/IngredientKnowledge.h"

#include "knowledge/NameWords.h"

#include <tuple>

namespace {

// Words that part the alternatives of a name ("Rye Whiskey or Bourbon"): the first one known is meant.
bool IsOr(const std::string& word) {
    return word == "or" || word == "ou";
}

} // namespace

const KnownIngredient* IngredientKnowledge::Match(std::string_view name) const {
    const std::vector<std::string> words = MatchWords(name);
    std::vector<std::string> part;
    for (std::size_t i = 0; i <= words.size(); ++i) {
        // An "or" at either end names no alternative ("Rhum or" is gold rum in French).
        const bool cut = i == words.size() || (IsOr(words[i]) && !part.empty() && i + 1 < words.size());
        if (!cut) {
            part.push_back(words[i]);
            continue;
        }
        if (const KnownIngredient* found = BestMatch(part)) {
            return found;
        }
        part.clear();
    }
    return nullptr;
}

const KnownIngredient* IngredientKnowledge::BestMatch(const std::vector<std::string>& words) const {
    // The alias with the most words found in order among the name's words; then the one whose words lie
    // closest together, then the one found first, then the longest; then the table's order.
    const Alias* best = nullptr;
    std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, std::size_t> bestScore{};
    for (std::size_t start = 0; start < words.size(); ++start) {
        const auto candidates = byFirstWord_.find(words[start]);
        if (candidates == byFirstWord_.end()) {
            continue;
        }
        for (const std::size_t a : candidates->second) {
            const Alias& alias = aliases_[a];
            std::size_t next = start + 1;
            std::size_t found = 1;
            for (; found < alias.words.size() && next < words.size(); ++next) {
                if (words[next] == alias.words[found]) {
                    ++found;
                }
            }
            if (found < alias.words.size()) {
                continue;
            }
            // Larger is better in every place: words, -span, -start, length, -table order.
            const auto score = std::make_tuple(alias.words.size(), words.size() - (next - start),
                                               words.size() - start, alias.length, aliases_.size() - a);
            if (!best || score > bestScore) {
                best = &alias;
                bestScore = score;
            }
        }
    }
    return best ? &entries_[best->entry] : nullptr;
}
