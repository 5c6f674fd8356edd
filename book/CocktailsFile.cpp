#include "book/DataFormat.h"
#include "book/FieldText.h"
#include "book/Names.h"
#include "book/ProblemList.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

std::string FormatCocktailLine(const std::string& name, const Cocktail& cocktail) {
    std::string out = name;
    out += '\t';
    AppendInteger(out, cocktail.NbIngredients());
    out += '\t';
    for (const Ingredient& line : cocktail.Ingredients) {
        AppendInteger(out, line.Id);
        out += '\t';
        AppendInteger(out, line.Qtite);
        out += '\t';
    }
    for (std::size_t i = 0; i < kCocktailRatings.size(); ++i) {
        AppendRating(out, cocktail.*kCocktailRatings[i]);
        out += i + 1 < kCocktailRatings.size() ? "\t" : "\r\n";
    }
    return out;
}

std::string FormatCocktails(const CocktailBook& book) {
    std::string out;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        out += FormatCocktailLine(book.NameAt(i), book.At(i));
    }
    return out;
}

namespace {

// The words that name the six ratings in messages, in file order.
constexpr std::array<const char*, kCocktailRatings.size()> kRatingWords = {"la note",
                                                                           "la note de beauté",
                                                                           "la note d'arôme",
                                                                           "la note de fraîcheur",
                                                                           "la note de douceur",
                                                                           "la note de longueur"};

// Reads the fields of one line (up to, not including, its LF) into a record; gives the fault, if any.
class LineReader {
public:
    // ended tells whether an LF follows the line (false: the file ends inside it).
    LineReader(std::string_view line, bool ended) : line_(line), ended_(ended) {}

    std::optional<std::string> Read(CocktailRecord& record) {
        const std::size_t tab = line_.find('\t');
        if (tab == std::string_view::npos) {
            return "ligne incomplète : il manque la tabulation après le nom";
        }
        record.name.assign(line_.substr(0, tab));
        if (auto fault = NameFault(record.name)) {
            return fault;
        }
        pos_ = tab + 1;

        int32_t count = 0;
        if (auto fault = Integer(count, "le nombre d'ingrédients", 0, static_cast<int32_t>(kMaxEntries))) {
            return fault;
        }
        if (auto fault = Tab("le nombre d'ingrédients")) {
            return fault;
        }
        for (int32_t k = 1; k <= count; ++k) {
            const std::string number = std::to_string(k);
            Ingredient item;
            const std::string idWord = "l'identifiant de l'ingrédient " + number;
            // Any 32-bit identifier and share is kept as written: the composer gives shares from 0 to 100,
            // but a file edited by hand may hold others, and every Id a catalogue holds is a valid one.
            if (auto fault = Integer(item.Id, idWord)) {
                return fault;
            }
            if (auto fault = Tab(idWord)) {
                return fault;
            }
            const std::string shareWord = "la part de l'ingrédient " + number;
            if (auto fault = Integer(item.Qtite, shareWord)) {
                return fault;
            }
            if (auto fault = Tab(shareWord)) {
                return fault;
            }
            record.cocktail.Ingredients.push_back(std::move(item));
        }
        for (std::size_t r = 0; r < kCocktailRatings.size(); ++r) {
            if (auto fault = Rating(record.cocktail.*kCocktailRatings[r], kRatingWords[r])) {
                return fault;
            }
            if (r + 1 < kCocktailRatings.size()) {
                if (auto fault = Tab(kRatingWords[r])) {
                    return fault;
                }
            }
        }
        return LineEnd();
    }

    // Whether the record read was complete but ended by a CR with no LF; the next line then starts
    // at Position() + 1.
    bool EndedByLoneCr() const { return loneCr_; }
    // Where reading stopped.
    std::size_t Position() const { return pos_; }

private:
    static std::optional<std::string> NameFault(const std::string& name) {
        if (name.empty()) {
            return "nom vide";
        }
        if (name.find('\r') != std::string::npos) {
            return "le nom contient un retour chariot (CR)";
        }
        if (HasControlCharacter(name)) {
            return "le nom contient un caractère de contrôle";
        }
        if (name.size() > kMaxCocktailName) {
            return "nom trop long (" + std::to_string(name.size()) + " caractères, " +
                   std::to_string(kMaxCocktailName) + " au plus)";
        }
        return std::nullopt;
    }

    static std::optional<std::string> ReadFault(FieldRead read, const std::string& word) {
        switch (read) {
        case FieldRead::Ok:
            return std::nullopt;
        case FieldRead::Missing:
            return "ligne incomplète : il manque " + word;
        case FieldRead::NotNumber:
            return "valeur non numérique pour " + word;
        case FieldRead::OutOfRange:
            return "valeur hors des limites pour " + word;
        }
        return std::nullopt;
    }

    std::optional<std::string> Integer(int32_t& value, const std::string& word,
                                       int32_t low = std::numeric_limits<int32_t>::min(),
                                       int32_t high = std::numeric_limits<int32_t>::max()) {
        if (auto fault = ReadFault(ReadInteger(line_, pos_, value), word)) {
            return fault;
        }
        if (value < low || value > high) {
            return word + " vaut " + std::to_string(value) + ", hors de " + std::to_string(low) + " à " +
                   std::to_string(high);
        }
        return std::nullopt;
    }

    std::optional<std::string> Rating(float& value, const std::string& word) {
        if (auto fault = ReadFault(ReadRating(line_, pos_, value), word)) {
            return fault;
        }
        // The sliders give ratings between 0 and 1, but a file edited by hand may hold others (the sliders
        // clamp them when shown); only values that are no finite number are refused.
        if (!std::isfinite(value)) {
            return word + " n'est pas un nombre fini";
        }
        return std::nullopt;
    }

    std::optional<std::string> Tab(const std::string& after) {
        if (pos_ == line_.size()) {
            return "ligne incomplète : il manque la tabulation après " + after;
        }
        if (line_[pos_] != '\t') {
            return "tabulation attendue après " + after;
        }
        ++pos_;
        return std::nullopt;
    }

    // A missing line end may mean the file was cut short inside the last rating, so such a line is no
    // complete record.
    std::optional<std::string> LineEnd() {
        if (pos_ == line_.size()) {
            if (ended_) {
                return std::nullopt;
            }
            return "le fichier s'arrête sans fin de ligne après la note de longueur (fichier tronqué ?)";
        }
        if (line_[pos_] == '\r') {
            loneCr_ = true;
            return "retour chariot (CR) sans saut de ligne (LF) après la note de longueur";
        }
        return "fin de ligne attendue après la note de longueur";
    }

    std::string_view line_;
    bool ended_;
    bool loneCr_ = false;
    std::size_t pos_ = 0;
};

// What of a record the networks cannot learn, or none: the first share outside 0 to 100, or the first
// rating outside 0 to 1. Such a record is kept as it is (the file may have been edited by hand, and a save
// writes it back unchanged), but the user is told, since an import would refuse it.
std::optional<std::string> UnlearnableValue(const Cocktail& cocktail) {
    for (std::size_t k = 0; k < cocktail.Ingredients.size(); ++k) {
        const int32_t share = cocktail.Ingredients[k].Qtite;
        if (!ShareLearnable(share)) {
            return "la part de l'ingrédient " + std::to_string(k + 1) + " vaut " + std::to_string(share) +
                   ", hors de " + std::to_string(kLowestShare) + " à " + std::to_string(kHighestShare);
        }
    }
    for (std::size_t r = 0; r < kCocktailRatings.size(); ++r) {
        const float rating = cocktail.*kCocktailRatings[r];
        if (!RatingLearnable(rating)) {
            std::string text;
            AppendRating(text, rating);
            return std::string(kRatingWords[r]) + " vaut " + text + ", hors de 0 à 1";
        }
    }
    return std::nullopt;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

CocktailsRead ParseCocktails(std::string_view bytes) {
    const std::string text = TextModeRead(bytes);
    const std::string_view view(text);
    CocktailsRead read;
    ProblemList problems;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < view.size()) {
        ++lineNumber;
        const std::size_t feed = view.find('\n', start);
        const std::size_t end = std::min(feed, view.size());
        const std::string_view line = view.substr(start, end - start);
        if (IsBlank(line)) {
            start = end + 1;
            continue;
        }
        if (read.cocktails.size() >= kMaxEntries) {
            problems.Add(lineNumber, "le livre a déjà " + std::to_string(kMaxEntries) +
                                         " cocktails ; la suite du fichier n'a pas été lue");
            break;
        }
        CocktailRecord record;
        LineReader reader(line, feed != std::string_view::npos);
        const std::optional<std::string> fault = reader.Read(record);
        if (fault && reader.EndedByLoneCr()) {
            // A complete record ended by a CR alone (an old Mac line end, or an LF lost): keep it and
            // read what follows the CR as the next line.
            problems.Add(lineNumber, *fault + " ; ligne gardée", false);
            start += reader.Position() + 1;
        } else {
            start = end + 1;
            if (fault) {
                problems.Add(lineNumber, *fault + " ; ligne ignorée");
                continue;
            }
        }
        // Told for every kept record, however it ended: the save ends it with CR LF, the next load tells it.
        if (const std::optional<std::string> unlearnable = UnlearnableValue(record.cocktail)) {
            problems.Add(lineNumber, *unlearnable + " : les réseaux ne peuvent pas l'apprendre ; ligne gardée",
                         false);
        }
        read.cocktails.push_back(std::move(record));
    }
    read.problems = problems.Take();
    return read;
}
