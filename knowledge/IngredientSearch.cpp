/*
 * Decides whether an ingredient name answers a typed search: each folded word of the text must
 * occur as a substring of the folded name or of one text kept for its table entry.
 */
#include "knowledge/IngredientKnowledge.h"

#include "knowledge/NameWords.h"

#include <algorithm>

bool MatchesSearch(const IngredientKnowledge& knowledge, std::string_view name, std::string_view text) {
    const std::vector<std::string> words = FoldedWords(text);
    if (words.empty()) {
        return true;
    }
    std::vector<std::string> texts = {FoldedText(name)};
    if (const KnownIngredient* entry = knowledge.Match(name)) {
        // searchTexts_ runs parallel to entries_, so the entry's distance from data() is its index
        // there.
        const auto& known = knowledge.searchTexts_[static_cast<std::size_t>(entry - knowledge.entries_.data())];
        texts.insert(texts.end(), known.begin(), known.end());
    }
    return std::all_of(words.begin(), words.end(), [&texts](const std::string& word) {
        return std::any_of(texts.begin(), texts.end(),
                           [&word](const std::string& t) { return t.find(word) != std::string::npos; });
    });
}
