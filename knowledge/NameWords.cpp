#include "knowledge/NameWords.h"

#include "knowledge/IngredientKnowledge.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unordered_map>

namespace {

// Words that say how an ingredient is served or kept, not what it is.
constexpr std::array<std::string_view, 14> kFreshnessWords = {
    "fresh",       "freshly", "squeezed", "chilled",   "raw",        "frais", "fraiche",
    "fraichement", "presse",  "pressee",  "refrigere", "refrigeree", "cru",   "crue"};

// The small words of French and English names.
constexpr std::array<std::string_view, 16> kSmallWords = {
    "de", "du", "des", "la", "le", "les", "au", "aux", "en", "et", "of", "an", "and", "with", "avec", "un"};

// One folding transliterator per thread: ICU's are not safe to share between threads.
const icu::Transliterator& Folder() {
    thread_local const std::unique_ptr<icu::Transliterator> folder = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "NFD; [:Nonspacing Mark:] Remove; Lower; NFC; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !made) {
            throw std::runtime_error(
                std::string("Le découpage des noms en mots n'est pas disponible (ICU : ") +
                u_errorName(status) + ")");
        }
        return made;
    }();
    return *folder;
}

// A word's singular: the usual English and French plural endings taken off, short words left alone.
std::string SingularOnce(std::string word) {
    const auto ends = [&word](std::string_view end) {
        return word.size() >= end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
    };
    if (word.size() <= 3) {
        return word;
    }
    if (word.size() > 4 && ends("ies")) {
        word.resize(word.size() - 3);
        word += 'y';
    } else if (ends("ches") || ends("shes") || ends("sses") || ends("xes")) {
        word.resize(word.size() - 2);
    } else if (ends("eaux") || ends("eux") || ends("aux")) {
        word.resize(word.size() - 1);
    } else if (ends("s") && !ends("ss")) {
        word.resize(word.size() - 1);
    }
    return word;
}

// The singular of a word, taken until nothing changes, so that a key's words are their own singulars.
std::string Singular(std::string word) {
    for (std::string next = SingularOnce(word); next != word; next = SingularOnce(word)) {
        word = std::move(next);
    }
    return word;
}

template <std::size_t N> bool IsIn(const std::array<std::string_view, N>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

std::vector<std::string> FoldedWords(std::string_view name) {
    // ASCII is folded here; every other character through the transliterator, once per thread (folding a
    // name one character at a time gives what folding it whole gives: no step looks beyond a character
    // and its marks, and a mark alone folds to nothing).
    thread_local std::unordered_map<UChar32, std::string> folded;
    constexpr std::size_t kMostRemembered = 4096;
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            // Whatever the C locale says of letters.
            const char c = static_cast<char>(bytes[i++]);
            if (c >= 'A' && c <= 'Z') {
                word += static_cast<char>(c - 'A' + 'a');
            } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                word += c;
            } else {
                flush();
            }
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            flush();
            continue;
        }
        auto found = folded.find(c);
        std::string fresh;
        if (found == folded.end()) {
            icu::UnicodeString text(c);
            Folder().transliterate(text);
            text.toUTF8String(fresh);
            if (folded.size() < kMostRemembered) {
                found = folded.emplace(c, fresh).first;
            }
        }
        const std::string& text = found == folded.end() ? fresh : found->second;
        const auto* out = reinterpret_cast<const uint8_t*>(text.data());
        const auto outLength = static_cast<int32_t>(text.size());
        for (int32_t j = 0; j < outLength;) {
            const int32_t start = j;
            UChar32 d = 0;
            U8_NEXT(out, j, outLength, d);
            if (d >= 0 && u_isalnum(d)) {
                word.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(j - start));
            } else {
                flush();
            }
        }
    }
    flush();
    return words;
}

std::vector<std::string> SpellingWords(std::string_view name) {
    std::vector<std::string> words;
    for (std::string& word : FoldedWords(name)) {
        if ((word.size() == 1 && !(word[0] >= '0' && word[0] <= '9')) || IsIn(kFreshnessWords, word)) {
            continue;
        }
        std::string singular = Singular(std::move(word));
        if (!IsIn(kFreshnessWords, singular)) {
            words.push_back(std::move(singular));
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

std::string SpellingKey(std::string_view name) {
    std::string key;
    for (const std::string& word : SpellingWords(name)) {
        key += (key.empty() ? "" : " ") + word;
    }
    return key;
}
