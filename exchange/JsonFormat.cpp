// The JSON interchange format: {"format": "calvora-book", "version": 1, "ingredients": [...],
// "cocktails": [...]}, in UTF-8.
#include "exchange/Formats.h"

#include "book/Windows1252.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Keys keep the order they are written in, and real numbers are 32-bit floats: a rating is written
// as the shortest text that reads back as the same float, and read straight into a float.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Written by WriteJson and required by JsonReader, so changing it makes the files already exported
// unreadable.
constexpr const char* kFormatName = "calvora-book";
constexpr int kVersion = 1;

// A whole number of the JSON value within [low, high], or none.
std::optional<int32_t> WholeNumber(const Json& value, int32_t low, int32_t high) {
    // The parser stores whole numbers without a sign as unsigned and negative ones as signed. This
    // test comes first because is_number_integer is true for both.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // The value is compared with high as unsigned, then cast, so a number above the signed
        // 64-bit range cannot turn negative and pass. This needs a high of zero or more, as both
        // callers' ranges have.
        if (number > static_cast<std::uint64_t>(high) || static_cast<std::int64_t>(number) < low) {
            return std::nullopt;
        }
        return static_cast<int32_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < low || number > high) {
            return std::nullopt;
        }
        return static_cast<int32_t>(number);
    }
    // Real numbers end here, even whole ones: 1.0 is no valid Id, share or version.
    return std::nullopt;
}

// Reads the parts of one file, stopping at the first fault.
class JsonReader {
public:
    // Checks the outer object first, then the ingredients, then the cocktails, and returns at the
    // first fault. Fields it does not look for are ignored. The result is moved out of read_, so
    // an object reads one file.
    ImportRead Read(std::string_view bytes) {
        Json root;
        try {
            root = Json::parse(bytes.begin(), bytes.end());
        } catch (const Json::parse_error& error) {
            return Refuse("", "le fichier n'est pas du JSON valide (erreur à l'octet " +
                                  std::to_string(error.byte) + ")");
        } catch (const Json::out_of_range&) {
            // A number such as 1e39 is correct JSON but does not fit the 32-bit float of Json, and
            // the parser reports that with this other exception.
            return Refuse("", "un nombre du fichier est trop grand pour être lu");
        }
        if (!root.is_object()) {
            return Refuse("", "le fichier ne contient pas un objet JSON");
        }
        const auto format = root.find("format");
        if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormatName) {
            return Refuse("", std::string("le champ \"format\" doit valoir \"") + kFormatName + "\"");
        }
        const auto version = root.find("version");
        // With low and high both kVersion, WholeNumber gives either that version or none, and none
        // also differs from kVersion. A missing, textual or different version is thus refused
        // alike.
        if (version == root.end() || WholeNumber(*version, kVersion, kVersion) != kVersion) {
            return Refuse("", "version du format non prise en charge (seule la version " +
                                  std::to_string(kVersion) + " est connue)");
        }
        const auto ingredients = root.find("ingredients");
        if (ingredients == root.end() || !ingredients->is_array()) {
            return Refuse("", "le champ \"ingredients\" doit être une liste");
        }
        const auto cocktails = root.find("cocktails");
        if (cocktails == root.end() || !cocktails->is_array()) {
            return Refuse("", "le champ \"cocktails\" doit être une liste");
        }
        // The ingredients must be read first, since the cocktail lines are resolved through
        // indexOfId_. Their order in the file does not matter, as the whole text is already
        // parsed.
        for (std::size_t i = 0; i < ingredients->size(); ++i) {
            if (!ReadIngredient((*ingredients)[i], "ingrédient n° " + std::to_string(i + 1))) {
                return std::move(read_);
            }
        }
        for (std::size_t i = 0; i < cocktails->size(); ++i) {
            if (!ReadCocktail((*cocktails)[i], i + 1)) {
                return std::move(read_);
            }
        }
        return std::move(read_);
    }

private:
    // Ends Read itself with the refusal as its result, while Fail below gives false to the part
    // that found the fault, and Read then returns read_.
    ImportRead Refuse(std::string where, std::string reason) {
        read_.refusal = ExchangeRefusal{std::move(where), std::move(reason)};
        return std::move(read_);
    }
    bool Fail(std::string where, std::string reason) {
        read_.refusal = ExchangeRefusal{std::move(where), std::move(reason)};
        return false;
    }

    // Adds exactly one ingredient or records a refusal. That keeps an ingredient's index equal to
    // its place in the file's list.
    bool ReadIngredient(const Json& entry, const std::string& where) {
        if (!entry.is_object()) {
            return Fail(where, "un ingrédient doit être un objet {\"id\": ..., \"name\": ...}");
        }
        const auto id = entry.find("id");
        // A missing "id" becomes none, like one of the wrong type or range, so a single message
        // covers these cases.
        const std::optional<int32_t> number =
            id == entry.end() ? std::nullopt : WholeNumber(*id, kLowestId, kHighestId);
        if (!number) {
            return Fail(where, "\"id\" doit être un nombre entier de 32 bits");
        }
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string()) {
            return Fail(where, "\"name\" doit être un texte");
        }
        CheckedName checked = CheckImportedName(name->get<std::string>(), kMaxIngredientName);
        if (checked.fault) {
            return Fail(where, *checked.fault);
        }
        // The index stored is the size before push_back, where the ingredient will land. The third
        // entry gets 2, and a duplicate of its Id is reported as that of "n° 3".
        const auto [known, added] = indexOfId_.emplace(*number, read_.book.ingredients.size());
        if (!added) {
            // An Id given twice is refused even with the same name, unlike in CSV, where an
            // ingredient comes back on each row that uses it.
            return Fail(where, "l'identifiant " + std::to_string(*number) +
                                   " est déjà celui de l'ingrédient n° " + std::to_string(known->second + 1));
        }
        read_.book.ingredients.push_back({std::move(checked.bytes), *number});
        return true;
    }

    // Fills a local cocktail and adds it to the book only once all its parts are accepted. The
    // number counts from 1 and is used for messages.
    bool ReadCocktail(const Json& entry, std::size_t number) {
        std::string where = "cocktail n° " + std::to_string(number);
        if (!entry.is_object()) {
            return Fail(where, "un cocktail doit être un objet {\"name\": ..., \"lines\": [...], ...}");
        }
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string()) {
            return Fail(where, "\"name\" doit être un texte");
        }
        CheckedName checked = CheckImportedName(name->get<std::string>(), kMaxCocktailName);
        if (checked.fault) {
            return Fail(where, *checked.fault);
        }
        where += " (" + QuotedName(checked.bytes) + ")";
        ImportedCocktail cocktail;
        // The name is moved only after where has quoted it, since checked.bytes is not to be used
        // afterwards.
        cocktail.name = std::move(checked.bytes);
        const auto lines = entry.find("lines");
        if (lines == entry.end() || !lines->is_array()) {
            return Fail(where, "\"lines\" doit être une liste");
        }
        // The limit is compared before the lines are read, so an overlong list is refused whatever
        // its lines hold. Exactly kMaxEntries lines are accepted, and so is an empty list.
        if (lines->size() > kMaxEntries) {
            return Fail(where, "plus de " + std::to_string(kMaxEntries) + " ingrédients");
        }
        for (std::size_t k = 0; k < lines->size(); ++k) {
            const Json& line = (*lines)[k];
            const std::string lineWhere = where + ", ingrédient n° " + std::to_string(k + 1);
            if (!line.is_object()) {
                return Fail(lineWhere, "une ligne doit être un objet {\"id\": ..., \"share\": ...}");
            }
            const auto id = line.find("id");
            const std::optional<int32_t> ingredientId =
                id == line.end() ? std::nullopt : WholeNumber(*id, kLowestId, kHighestId);
            if (!ingredientId) {
                return Fail(lineWhere, "\"id\" doit être l'identifiant d'un ingrédient de la liste");
            }
            // A line must name an ingredient of this same file. The line keeps the ingredient's
            // index and not its Id: if Id 40 is the second in the list, the line stores 1.
            const auto known = indexOfId_.find(*ingredientId);
            if (known == indexOfId_.end()) {
                return Fail(lineWhere, "l'identifiant " + std::to_string(*ingredientId) +
                                           " ne figure pas dans la liste des ingrédients");
            }
            const auto share = line.find("share");
            const std::optional<int32_t> percent =
                share == line.end() ? std::nullopt : WholeNumber(*share, kLowestId, kHighestId);
            if (!percent) {
                return Fail(lineWhere, "\"share\" doit être un nombre entier de 32 bits");
            }
            cocktail.lines.push_back({known->second, *percent});
        }
        // The defaults go in first, so a rating missing from the file keeps its own.
        cocktail.ratings = DefaultRatings();
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            const auto rating = entry.find(kRatingKeys[r]);
            if (rating == entry.end()) {
                continue;
            }
            // A rating that is present must be a number: null or "0.5" in quotes is refused and
            // does not fall back to the default. A whole number such as 1 is accepted and becomes
            // 1.0.
            if (!rating->is_number() || !std::isfinite(rating->get<float>())) {
                return Fail(where, std::string("\"") + kRatingKeys[r] + "\" doit être un nombre fini");
            }
            cocktail.ratings.*kCocktailRatings[r] = rating->get<float>();
        }
        read_.book.cocktails.push_back(std::move(cocktail));
        return true;
    }

    // What has been read so far and, after a fault, the refusal. The parts before the fault stay
    // in the book, so refusal has to be tested before the book is used.
    ImportRead read_;
    // From the Id in the file to the index in read_.book.ingredients, filled by ReadIngredient and
    // used by ReadCocktail.
    std::unordered_map<int32_t, std::size_t> indexOfId_;
};

} // namespace

// Builds the whole document in memory, then turns it into text. Lines carry the Id alone, so the
// ingredient list must hold every Id they use, or ReadJson would refuse the file; ExportBook
// checks this beforehand.
std::string WriteJson(const IngredientCatalogue& catalogue, const CocktailBook& book) {
    Json root = Json::object();
    root["format"] = kFormatName;
    root["version"] = kVersion;
    Json ingredients = Json::array();
    // The whole catalogue is written in its own order, including entries that no cocktail uses.
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const Ingredient& ingredient = catalogue.At(p);
        Json entry = Json::object();
        entry["id"] = ingredient.Id;
        // The names are converted because dump throws on text that is not correct UTF-8, as an
        // accented Windows-1252 name would usually be.
        entry["name"] = Windows1252ToUtf8(ingredient.Nom);
        ingredients.push_back(std::move(entry));
    }
    root["ingredients"] = std::move(ingredients);
    Json cocktails = Json::array();
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const Cocktail& cocktail = book.At(i);
        Json entry = Json::object();
        entry["name"] = Windows1252ToUtf8(book.NameAt(i));
        Json lines = Json::array();
        // The lines keep their order and repetitions. A cocktail without lines gets an empty list,
        // because the reader requires the field.
        for (const Ingredient& line : cocktail.Ingredients) {
            Json item = Json::object();
            item["id"] = line.Id;
            item["share"] = line.Qtite;
            lines.push_back(std::move(item));
        }
        entry["lines"] = std::move(lines);
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            // kRatingKeys and kCocktailRatings are walked with one index, so they must keep the
            // same order or ratings would be written under the wrong names.
            entry[kRatingKeys[r]] = cocktail.*kCocktailRatings[r];
        }
        cocktails.push_back(std::move(entry));
    }
    root["cocktails"] = std::move(cocktails);
    // Indents by two spaces and ends the file with a line break, which the parser accepts as white
    // space.
    return root.dump(2) + "\n";
}

ImportRead ReadJson(std::string_view bytes) {
    // A new reader for each call, so no Id from an earlier file can count as a duplicate or
    // resolve a line.
    return JsonReader().Read(bytes);
}
