/*
 * Reads a JSON file of named mixes and turns each line into a catalogue position and a whole
 * percent. ReadMixFile checks the document from the outside in: root, cocktail, lines, then the
 * ingredient and share of each line. The first fault ends the read through Refuse, which starts
 * from a fresh result, so a refusal never comes with some of the mixes. Lines giving the same
 * ingredient, whether by Id or by name, are added up when they meet at one position.
 */
#include "exchange/MixFile.h"

#include "book/IdPositions.h"
#include "book/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace {

using Json = nlohmann::json;

// The most a share may be, in whole percent.
constexpr int64_t kWholeShare = 100;

// A whole number of the JSON value from 0 to 100, or none.
std::optional<int32_t> Share(const Json& value) {
    if (value.is_number_unsigned() || value.is_number_integer()) {
        // An unsigned value too large for int64_t turns negative in the conversion, so the lower
        // bound rejects it too. A fraction such as 12.5, and also 50.0, is held as a float and
        // never gets here.
        const auto number = value.get<int64_t>();
        if (value.is_number_integer() && number >= 0 && number <= kWholeShare) {
            return static_cast<int32_t>(number);
        }
    }
    return std::nullopt;
}

// "le cocktail « Negroni »", or "le cocktail n° 3" when it has no name.
std::string TheCocktail(const std::string& name, std::size_t index) {
    return name.empty() ? "le cocktail n° " + std::to_string(index + 1) : "le cocktail « " + name + " »";
}

MixFileRead Refuse(std::string reason) {
    MixFileRead read;
    read.refusal = std::move(reason);
    return read;
}

} // namespace

MixFileRead ReadMixFile(std::string_view bytes, const IngredientCatalogue& catalogue) {
    Json root;
    // Two failures are told apart: text that is not well formed, including broken UTF-8 inside a
    // string, and a number such as 1e999 that no double can hold.
    try {
        root = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& error) {
        return Refuse("le fichier n'est pas du JSON valide (erreur à l'octet " + std::to_string(error.byte) + ").");
    } catch (const Json::out_of_range&) {
        return Refuse("un nombre du fichier est trop grand pour être lu.");
    }
    const auto cocktails = root.is_object() ? root.find("cocktails") : root.end();
    // The tests run left to right so that an end iterator is never dereferenced; the checks of
    // name and lines below keep the same order.
    if (!root.is_object() || cocktails == root.end() || !cocktails->is_array()) {
        return Refuse("le fichier doit contenir un objet {\"cocktails\": [...]}.");
    }
    const IdPositions positions(catalogue);
    std::unordered_map<std::string, std::size_t> positionOfName;
    // Runs backwards so that the first entry of a name is written last and wins: for a name at
    // positions 2 and 5, the map ends with 2.
    for (std::size_t p = catalogue.Count(); p-- > 0;) {
        positionOfName[catalogue.At(p).Nom] = p;
    }
    MixFileRead read;
    for (std::size_t c = 0; c < cocktails->size(); ++c) {
        const Json& entry = (*cocktails)[c];
        if (!entry.is_object()) {
            return Refuse(TheCocktail("", c) + " doit être un objet {\"name\": ..., \"lines\": [...]}.");
        }
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
            return Refuse(TheCocktail("", c) + " n'a pas de nom (\"name\" doit être un texte).");
        }
        NamedMix named;
        named.name = name->get<std::string>();
        const std::string who = TheCocktail(named.name, c);
        const auto lines = entry.find("lines");
        if (lines == entry.end() || !lines->is_array()) {
            return Refuse(who + " : \"lines\" doit être une liste.");
        }
        if (lines->empty()) {
            return Refuse(who + " n'a aucune ligne.");
        }
        for (std::size_t l = 0; l < lines->size(); ++l) {
            const Json& line = (*lines)[l];
            const std::string where = who + ", ligne " + std::to_string(l + 1);
            if (!line.is_object()) {
                return Refuse(where + " : une ligne doit être un objet {\"id\": ..., \"share\": ...} ou "
                                      "{\"ingredient\": ..., \"share\": ...}.");
            }
            const auto id = line.find("id");
            const auto ingredient = line.find("ingredient");
            // Both missing and both present make the two sides equal, so one comparison covers the
            // two refusals.
            if ((id == line.end()) == (ingredient == line.end())) {
                return Refuse(where + " : la ligne doit donner soit \"id\", soit \"ingredient\".");
            }
            int position = -1;
            if (id != line.end()) {
                // The type is tested first, since get throws on a string or an object.
                if (!id->is_number_integer() || id->get<int64_t>() < INT32_MIN || id->get<int64_t>() > INT32_MAX) {
                    return Refuse(where + " : \"id\" doit être un nombre entier.");
                }
                position = positions.Of(static_cast<int32_t>(id->get<int64_t>()));
                if (position < 0) {
                    return Refuse(where + " : l'Id " + std::to_string(id->get<int64_t>()) +
                                  " n'est pas celui d'un ingrédient du catalogue.");
                }
            } else {
                if (!ingredient->is_string()) {
                    return Refuse(where + " : \"ingredient\" doit être un texte.");
                }
                // Names are looked up as Windows-1252 bytes; one that has no such form is reported
                // as not in the catalogue.
                const std::optional<std::string> bytesName = Utf8ToWindows1252(ingredient->get<std::string>());
                const auto found = bytesName ? positionOfName.find(*bytesName) : positionOfName.end();
                if (found == positionOfName.end()) {
                    return Refuse(where + " : l'ingrédient « " + ingredient->get<std::string>() +
                                  " » n'est pas dans le catalogue.");
                }
                position = static_cast<int>(found->second);
            }
            const auto share = line.find("share");
            const std::optional<int32_t> percent = share == line.end() ? std::nullopt : Share(*share);
            // An absent share and one that Share rejects end in the same refusal.
            if (!percent) {
                return Refuse(where + " : \"share\" doit être un nombre entier de 0 à 100.");
            }
            const auto p = static_cast<std::size_t>(position);
            const auto same = std::find_if(named.mix.begin(), named.mix.end(),
                                           [p](const MixLine& m) { return m.position == p; });
            // Shares of 30 and 20 for one ingredient become a single line of 50, while 60 and 50
            // would make 110 and are refused.
            if (same == named.mix.end()) {
                named.mix.push_back(MixLine{p, *percent});
            } else if (same->share + *percent <= kWholeShare) {
                same->share += *percent;
            } else {
                return Refuse(where + " : les lignes d'un même ingrédient dépassent 100 % ensemble.");
            }
        }
        read.mixes.push_back(std::move(named));
    }
    return read;
}
