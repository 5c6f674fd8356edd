/*
 * Reduces ingredient names to comparable words in three layers. FoldedWords folds case, accents
 * and ligatures through ICU and cuts the text into runs of letters and digits; SpellingWords drops
 * one-letter and freshness words and makes plurals singular; MatchWords then drops the small
 * words. The joined forms follow the same layers, FoldedText from the first and SpellingKey from
 * the second. Two names must go through the same layer to be compared, or their words no longer
 * meet.
 */
#include "knowledge/NameWords.h"

#include "knowledge/IngredientKnowledge.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace {

// Words that say how an ingredient is served or kept, not what it is.
constexpr std::array<std::string_view, 14> kFreshnessWords = {
    "fresh", "freshly", "squeezed", "chilled", "raw", "frais", "fraiche", "fraichement",
    "presse", "pressee", "refrigere", "refrigeree", "cru", "crue"};

// The small words of French and English names.
constexpr std::array<std::string_view, 16> kSmallWords = {
    "de", "du", "des", "la", "le", "les", "au", "aux", "en", "et",
    "of", "an", "and", "with", "avec", "un"};

// One folding transliterator per thread: ICU's are not safe to share between threads.
const icu::Transliterator& Folder() {
    thread_local const std::unique_ptr<icu::Transliterator> folder = [] {
        UErrorCode status = U_ZERO_ERROR;
        // Decomposition comes first, since accents can be removed only once they are separate
        // marks; Latin-ASCII then spells out ligatures such as œ.
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "NFD; [:Nonspacing Mark:] Remove; Lower; NFC; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !made) {
            throw std::runtime_error(std::string("Le découpage des noms en mots n'est pas disponible (ICU : ") +
                                     u_errorName(status) + ")");
        }
        return made;
    }();
    return *folder;
}

// A word's singular: the usual English and French plural endings taken off, short words left alone.
std::string Singular(std::string word) {
    const auto ends = [&word](std::string_view end) {
        return word.size() >= end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
    };
    // Spares words such as "jus"; it also keeps "des" and "les" whole for the small-word filter in
    // MatchWords.
    if (word.size() <= 3) {
        return word;
    }
    // "berries" becomes "berry", while "pies" falls through to the plain s rule and gives "pie".
    if (word.size() > 4 && ends("ies")) {
        word.resize(word.size() - 3);
        word += 'y';
    } else if (ends("ches") || ends("shes") || ends("sses") || ends("xes")) {
        word.resize(word.size() - 2);
    } else if (ends("eaux") || ends("eux") || ends("aux")) {
        // The x alone goes: "eaux" gives "eau".
        word.resize(word.size() - 1);
    } else if (ends("s") && !ends("ss")) {
        word.resize(word.size() - 1);
    }
    return word;
}

template <std::size_t N>
bool IsIn(const std::array<std::string_view, N>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

std::vector<std::string> FoldedWords(std::string_view name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    Folder().transliterate(text);
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    };
    for (int32_t i = 0; i < text.length();) {
        // Reads whole code points, as a character outside the basic plane takes two UTF-16 units.
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (u_isalnum(c)) {
            icu::UnicodeString(c).toUTF8String(word);
        } else {
            flush();
        }
    }
    flush();
    return words;
}

std::vector<std::string> SpellingWords(std::string_view name) {
    std::vector<std::string> words;
    for (std::string& word : FoldedWords(name)) {
        // Drops the "d" of "jus d'orange". Freshness words are tested before Singular, in the
        // forms the list holds.
        if (word.size() > 1 && !IsIn(kFreshnessWords, word)) {
            words.push_back(Singular(std::move(word)));
        }
    }
    return words;
}

std::vector<std::string> MatchWords(std::string_view name) {
    std::vector<std::string> words = SpellingWords(name);
    std::erase_if(words, [](const std::string& word) { return IsIn(kSmallWords, word); });
    return words;
}

std::string FoldedText(std::string_view name) {
    std::string text;
    for (const std::string& word : FoldedWords(name)) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Keeps the small words, unlike MatchWords: "Crème de menthe fraîche" gives "creme de menthe"; a
// name made of freshness words alone gives an empty key.
std::string SpellingKey(std::string_view name) {
    std::string key;
    for (const std::string& word : SpellingWords(name)) {
        key += (key.empty() ? "" : " ") + word;
    }
    return key;
}
