#include "recipes/Measure.h"

#include "recipes/TextFold.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// A unit: its words (folded, singular), its millilitres, and how it counts.
struct Unit {
    std::vector<std::string_view> words;
    double ml = 0;
    bool dashes = false;
    bool parts = false;
};

const std::vector<Unit>& Units() {
    static const std::vector<Unit> units = {
        {{"ml"}, 1},
        {{"millilitre"}, 1},
        {{"milliliter"}, 1},
        {{"cl"}, 10},
        {{"centilitre"}, 10},
        {{"centiliter"}, 10},
        {{"dl"}, 100},
        {{"decilitre"}, 100},
        {{"l"}, 1000},
        {{"litre"}, 1000},
        {{"liter"}, 1000},
        {{"fl", "oz"}, kMlPerOunce},
        {{"oz"}, kMlPerOunce},
        {{"ounce"}, kMlPerOunce},
        {{"once"}, kMlPerOunce},
        {{"dash"}, kMlPerDash, true},
        {{"trait"}, kMlPerDash, true},
        {{"drop"}, 0.05, true},
        {{"goutte"}, 0.05, true},
        {{"pinch"}, 0.5, true},
        {{"pincee"}, 0.5, true},
        {{"tsp"}, 5},
        {{"teaspoon"}, 5},
        {{"tea", "spoon"}, 5},
        {{"cuillere", "a", "cafe"}, 5},
        {{"c", "a", "cafe"}, 5},
        {{"cc"}, 5},
        {{"cac"}, 5},
        {{"tbsp"}, 15},
        {{"tblsp"}, 15},
        {{"tbs"}, 15},
        {{"tablespoon"}, 15},
        {{"table", "spoon"}, 15},
        {{"cuillere", "a", "soupe"}, 15},
        {{"c", "a", "soupe"}, 15},
        {{"cs"}, 15},
        {{"cas"}, 15},
        {{"barspoon"}, 5},
        {{"bar", "spoon"}, 5},
        {{"cuillere", "de", "bar"}, 5},
        {{"cuillere", "a", "melange"}, 5},
        {{"cuillere"}, 5},
        {{"spoon"}, 5},
        {{"splash"}, 7.5},
        {{"part"}, 30, false, true},
        {{"mesure"}, 30, false, true},
        {{"measure"}, 30, false, true},
        {{"dose"}, 30, false, true},
        {{"shot"}, 30},
        {{"jigger"}, 45},
        {{"cup"}, 240},
        {{"tasse"}, 240},
        {{"pint"}, 473},
        // US quarts and gallons, and the "fifth" (a fifth of a gallon: the spirits bottle), as punches give them.
        {{"quart"}, 946},
        {{"qt"}, 946},
        {{"gallon"}, 3785},
        {{"gal"}, 3785},
        {{"fifth"}, 750},
        {{"bottle"}, 750},
        {{"bouteille"}, 750},
    };
    return units;
}

// The word without a plural ending ("dashes" -> "dash", "parts" -> "part"); "glass" and the like kept.
std::string Singular(std::string word) {
    if (word.size() > 4 && word.ends_with("shes")) return word.substr(0, word.size() - 2);
    if (word.size() > 2 && word.ends_with('s') && !word.ends_with("ss")) return word.substr(0, word.size() - 1);
    return word;
}

// The text with its "½"-style fractions spelt " 1/2 " and its decimal commas as points.
std::string Prepare(std::string_view text) {
    static const std::array<std::pair<std::string_view, std::string_view>, 12> fractions = {{
        {"\xC2\xBD", " 1/2 "}, {"\xC2\xBC", " 1/4 "}, {"\xC2\xBE", " 3/4 "},
        {"\xE2\x85\x93", " 1/3 "}, {"\xE2\x85\x94", " 2/3 "}, {"\xE2\x85\x9B", " 1/8 "},
        {"\xE2\x85\x9C", " 3/8 "}, {"\xE2\x85\x9D", " 5/8 "}, {"\xE2\x85\x9E", " 7/8 "},
        {"\xE2\x85\x95", " 1/5 "}, {"\xE2\x85\x99", " 1/6 "}, {"\xE2\x81\x84", "/"}}};
    std::string spelt;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : fractions) {
            if (text.substr(i).starts_with(from)) {
                spelt += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) spelt += text[i++];
    }
    std::string folded = FoldText(spelt);
    for (std::size_t i = 1; i + 1 < folded.size(); ++i) {
        if (folded[i] == ',' && std::isdigit(static_cast<unsigned char>(folded[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(folded[i + 1])))
            folded[i] = '.';
    }
    return folded;
}

// Reads the text from the start as tokens: numbers ("1.5", "1/2") and words; other characters separate.
struct Token {
    std::string text;
    bool number = false;
    double value = 0;
    // A dash or the word "to", "a", "or", "ou" links a range.
    bool rangeLink = false;
};

std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            std::size_t end = i;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                ++end;
            double value = 0;
            std::from_chars(text.data() + i, text.data() + end, value);
            // A fraction: digits, "/", digits.
            if (end + 1 < text.size() && text[end] == '/' && std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
                std::size_t denEnd = end + 1;
                while (denEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[denEnd]))) ++denEnd;
                double denominator = 0;
                std::from_chars(text.data() + end + 1, text.data() + denEnd, denominator);
                if (denominator > 0) value /= denominator;
                end = denEnd;
            }
            tokens.push_back({text.substr(i, end - i), true, value, false});
            i = end;
        } else if (std::isalpha(c) || c >= 0x80) {
            std::size_t end = i;
            while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) ||
                                         static_cast<unsigned char>(text[end]) >= 0x80))
                ++end;
            std::string word = text.substr(i, end - i);
            const bool link = word == "to" || word == "a" || word == "or" || word == "ou";
            tokens.push_back({std::move(word), false, 0, link});
            i = end;
        } else {
            if (c == '-' || c == 0xE2) tokens.push_back({"-", false, 0, true});
            // The rest of a UTF-8 dash ("–", "—") is skipped with it.
            i += c == 0xE2 && i + 2 < text.size() ? 3 : 1;
        }
    }
    return tokens;
}

// A quantity spelt as a word, or none.
std::optional<double> WordQuantity(const std::string& word) {
    static const std::array<std::pair<std::string_view, double>, 20> words = {{
        {"a", 1}, {"an", 1}, {"one", 1}, {"un", 1}, {"une", 1}, {"two", 2}, {"deux", 2},
        {"three", 3}, {"trois", 3}, {"four", 4}, {"quatre", 4}, {"half", 0.5}, {"demi", 0.5},
        {"few", 3}, {"several", 3}, {"quelque", 3}, {"quelques", 3}, {"some", 1}, {"dash", 1}, {"splash", 1}}};
    for (const auto& [spelt, value] : words)
        if (word == spelt) return value;
    return std::nullopt;
}

// Reads a quantity at tokens[i]: a number, a mixed number, a range, or a quantity word; moves i past it.
std::optional<double> ReadQuantity(const std::vector<Token>& tokens, std::size_t& i) {
    if (i >= tokens.size()) return std::nullopt;
    if (!tokens[i].number) {
        const std::optional<double> value = WordQuantity(tokens[i].text);
        // "dash" and "splash" count as a quantity of one but are their own unit: left for the unit.
        if (value && tokens[i].text != "dash" && tokens[i].text != "splash") {
            ++i;
            // "a few", "a half".
            if (i < tokens.size() && !tokens[i].number) {
                if (const auto next = WordQuantity(tokens[i].text);
                    next && tokens[i].text != "dash" && tokens[i].text != "splash" && tokens[i].text != "a") {
                    ++i;
                    return *next;
                }
            }
            return *value;
        }
        return value ? std::optional<double>(1.0) : std::nullopt;
    }
    double value = tokens[i].value;
    ++i;
    // A mixed number: "1 1/2".
    if (i < tokens.size() && tokens[i].number && tokens[i].text.find('/') != std::string::npos &&
        tokens[i - 1].text.find('/') == std::string::npos) {
        value += tokens[i].value;
        ++i;
    }
    // A range: "1-2", "1 to 2", "1 à 2".
    if (i + 1 < tokens.size() && tokens[i].rangeLink && tokens[i + 1].number) {
        std::size_t j = i + 1;
        double high = tokens[j].value;
        ++j;
        if (j < tokens.size() && tokens[j].number && tokens[j].text.find('/') != std::string::npos) {
            high += tokens[j].value;
            ++j;
        }
        value = (value + high) / 2;
        i = j;
    }
    return value;
}

// The unit at tokens[i] (the longest match), moving i past it.
const Unit* ReadUnit(const std::vector<Token>& tokens, std::size_t& i) {
    const Unit* best = nullptr;
    std::size_t bestLength = 0;
    for (const Unit& unit : Units()) {
        if (unit.words.size() <= bestLength || i + unit.words.size() > tokens.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < unit.words.size() && match; ++k) {
            const Token& token = tokens[i + k];
            match = !token.number && (token.text == unit.words[k] || Singular(token.text) == unit.words[k]);
        }
        if (match) {
            best = &unit;
            bestLength = unit.words.size();
        }
    }
    i += bestLength;
    return best;
}

bool IsTopUp(const std::vector<Token>& tokens, std::size_t i) {
    if (i >= tokens.size() || tokens[i].number) return false;
    const std::string& word = tokens[i].text;
    return word == "top" || word == "fill" || word == "completer" || word == "complete" || word == "remplir" ||
           word == "allonger" || word == "rallonger";
}

} // namespace

std::optional<Measure> ParseMeasure(std::string_view text) {
    const std::vector<Token> tokens = Tokens(Prepare(text));
    if (tokens.empty()) return std::nullopt;
    std::size_t i = 0;
    // "Top up with soda", "fill with cola", "compléter avec...".
    if (IsTopUp(tokens, 0)) return Measure{MeasureKind::TopUp, kTopUpMl, false, false};
    // "Juice of 1/2", "the juice of one lime", "jus de 1/2 citron", "jus d'un citron".
    if (tokens[i].text == "the" || tokens[i].text == "le") ++i;
    if (i < tokens.size() && (tokens[i].text == "juice" || tokens[i].text == "jus")) {
        std::size_t j = i + 1;
        if (j < tokens.size() && (tokens[j].text == "of" || tokens[j].text == "de" || tokens[j].text == "d"))
            ++j;
        const std::optional<double> fruits = ReadQuantity(tokens, j);
        if (!fruits) return std::nullopt;
        return Measure{MeasureKind::Volume, *fruits * kMlPerJuicedFruit, false, false};
    }
    i = 0;
    std::optional<double> quantity = ReadQuantity(tokens, i);
    if (quantity && IsTopUp(tokens, i)) return Measure{MeasureKind::TopUp, kTopUpMl, false, false};
    const Unit* unit = ReadUnit(tokens, i);
    if (!unit) return std::nullopt;
    // "2 x 1 oz" is not a recipe measure; a unit needs a quantity before it, or is counted once ("dash of").
    if (!quantity) quantity = 1;
    if (!(*quantity > 0)) return std::nullopt;
    return Measure{MeasureKind::Volume, *quantity * unit->ml, unit->dashes, unit->parts};
}

namespace {

// A kind of piece: the words that name it (folded, singular), the millilitres one piece is counted as
// (none: a garnish, never poured), and whether a bare count of it is read ("1 sugar cube") or only a
// count said in pieces ("1 piece lime": "1 lime" or "1 lime wedge" in a list of lines is most often the
// garnish).
struct PieceKind {
    std::vector<std::vector<std::string_view>> names;
    std::optional<double> ml;
    bool bareCount = true;
};

// The kinds in the order they are looked for: the garnishes first ("lemon twist" is no lemon), eggs'
// whites and yolks before eggs, wedges and slices of fruit before whole fruit. Sugar cubes, sprigs and
// slices count as the sample book's pieces did (10 ml); a leaf is a fraction of a sprig, a wedge of a
// fruit.
const std::vector<PieceKind>& PieceKinds() {
    static const std::vector<PieceKind> kinds = {
        {{{"twist"}, {"peel"}, {"zest"}, {"zeste"}, {"ecorce"}, {"wheel"}, {"spiral"}, {"ice"}, {"glace"},
          {"glacon"}},
         std::nullopt},
        {{{"egg", "white"}, {"blanc", "d", "oeuf"}, {"blanc", "oeuf"}}, 30},
        {{{"egg", "yolk"}, {"jaune", "d", "oeuf"}, {"jaune", "oeuf"}}, 15},
        {{{"egg"}, {"oeuf"}}, 50},
        {{{"cube"}, {"lump"}, {"sucre", "en", "morceau"}}, 10},
        {{{"sprig"}, {"brin"}}, 10},
        {{{"leaf"}, {"leaves"}, {"feuille"}}, 2},
        {{{"wedge"}, {"quartier"}}, 5, false},
        {{{"lime"}, {"lemon"}, {"orange"}, {"grapefruit"}, {"citron"}, {"pamplemousse"}}, kMlPerPiece, false},
        {{{"slice"}, {"sliced"}, {"tranche"}, {"rondelle"}}, 10},
    };
    return kinds;
}

// A word that says the quantity counts pieces: "piece", "pcs", "pièce", "morceau".
bool IsPieceWord(const Token& token) {
    if (token.number) return false;
    const std::string word = Singular(token.text);
    return word == "piece" || word == "pc" || word == "pce" || word == "morceau" || token.text == "morceaux";
}

// Whether the words hold the phrase, word after word.
bool HoldsPhrase(const std::vector<std::string>& words, const std::vector<std::string_view>& phrase) {
    for (std::size_t start = 0; start + phrase.size() <= words.size(); ++start) {
        bool match = true;
        for (std::size_t k = 0; k < phrase.size() && match; ++k)
            match = words[start + k] == phrase[k] || Singular(words[start + k]) == phrase[k];
        if (match) return true;
    }
    return false;
}

} // namespace

std::optional<Measure> ParsePieces(std::string_view count, std::string_view what) {
    const std::vector<Token> tokens = Tokens(Prepare(count));
    std::size_t i = 0;
    const std::optional<double> quantity = ReadQuantity(tokens, i);
    if (!quantity || !(*quantity > 0)) return std::nullopt;
    const bool inPieces = i < tokens.size() && IsPieceWord(tokens[i]);
    if (inPieces) ++i;
    // What is counted: the rest of the count, then the ingredient's name, up to how it is cut ("1 Lime cut
    // into small wedges" counts limes).
    std::vector<std::string> words;
    const auto addWords = [&words](const std::vector<Token>& from, std::size_t first) {
        for (std::size_t k = first; k < from.size(); ++k)
            if (!from[k].number) words.push_back(from[k].text);
    };
    addWords(tokens, i);
    addWords(Tokens(Prepare(what)), 0);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const bool cutFrench = (words[k] == "coupe" || words[k] == "coupee") && k + 1 < words.size() && words[k + 1] == "en";
        if (words[k] == "cut" || cutFrench) {
            words.resize(k);
            break;
        }
    }
    for (const PieceKind& kind : PieceKinds()) {
        bool named = false;
        for (const auto& phrase : kind.names) named = named || HoldsPhrase(words, phrase);
        if (!named) continue;
        if (!kind.ml || (!kind.bareCount && !inPieces)) return std::nullopt;
        return Measure{MeasureKind::Volume, *quantity * *kind.ml, false, false};
    }
    if (!inPieces) return std::nullopt;
    return Measure{MeasureKind::Volume, *quantity * kMlPerPiece, false, false};
}
