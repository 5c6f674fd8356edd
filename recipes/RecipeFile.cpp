/*
 * Turns the text of recettes.json into RecipeNotes and back, without touching the disk.
 * ParseRecipes parses the whole text first, then checks each entry's name and hands its members to
 * ReadEntry. What cannot be used goes through Problem into the same RecipesRead as the notes, so
 * one bad value does not cost the others. Names are UTF-8 in the JSON and Windows-1252 in the
 * notes, so both directions convert them, while the other texts stay in UTF-8.
 */
#include "recipes/RecipeFile.h"

#include "book/Ingredient.h"
#include "book/Windows1252.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The JSON reader's line of a byte offset: 1-based.
int LineOf(std::string_view bytes, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n') ++line;
    return line;
}

void Problem(RecipesRead& read, const std::string& what, bool lost) {
    read.problems.push_back({0, what, lost});
}

// Reads one member into a text; a member of another type is a problem.
void ReadText(const Json& entry, const char* key, std::string& into, const std::string& name,
              RecipesRead& read) {
    const auto found = entry.find(key);
    // An absent member leaves the text as the caller set it, which is how defaults survive. A null
    // is present, so it is reported.
    if (found == entry.end()) return;
    if (found->is_string()) {
        into = found->get<std::string>();
    } else {
        Problem(read, "« " + name + " » : « " + key + " » n'est pas un texte", true);
    }
}

RecipeNote ReadEntry(const Json& entry, const std::string& name, RecipesRead& read) {
    RecipeNote note;
    if (const auto volume = entry.find("volume"); volume != entry.end()) {
        // Zero and negative volumes are refused, and 100000 ml itself is still accepted. The type
        // is tested first because get<double>() throws on a text.
        if (volume->is_number() && volume->get<double>() > 0 && std::isfinite(volume->get<double>()) &&
            volume->get<double>() <= 100000) {
            note.volume = volume->get<double>();
        } else {
            Problem(read, "« " + name + " » : le volume n'est pas un nombre de millilitres", true);
        }
    }
    ReadText(entry, "glass", note.glass, name, read);
    std::string method;
    ReadText(entry, "method", method, name, read);
    // Read into a local text first, so an unknown word leaves the method unset. An empty text
    // counts as no method and is not reported.
    if (!method.empty()) {
        note.method = MethodNamed(method);
        if (!note.method) Problem(read, "« " + name + " » : méthode inconnue « " + method + " »", true);
    }
    ReadText(entry, "garnish", note.garnish, name, read);
    ReadText(entry, "notes", note.notes, name, read);
    ReadText(entry, "source", note.source, name, read);
    if (const auto tags = entry.find("tags"); tags != entry.end()) {
        // The texts of a mixed list are kept: ["été", 3] gives the tag "été" and one problem for
        // the whole list, however many items are wrong. Empty tags are skipped silently.
        bool good = tags->is_array();
        if (good) {
            for (const Json& tag : *tags) {
                if (tag.is_string()) {
                    if (!tag.get<std::string>().empty()) note.tags.push_back(tag.get<std::string>());
                } else {
                    good = false;
                }
            }
        }
        if (!good) Problem(read, "« " + name + " » : les étiquettes ne sont pas une liste de textes", true);
    }
    if (const auto favourite = entry.find("favourite"); favourite != entry.end()) {
        if (favourite->is_boolean()) {
            note.favourite = favourite->get<bool>();
        } else {
            Problem(read, "« " + name + " » : « favourite » n'est ni true ni false", true);
        }
    }
    std::string mark;
    ReadText(entry, "mark", mark, name, read);
    // The mark is compared byte for byte, so another case or a missing accent makes it unknown.
    if (mark == kToRateMark) {
        note.toRate = true;
    } else if (!mark.empty()) {
        Problem(read, "« " + name + " » : marque inconnue « " + mark + " »", true);
    }
    return note;
}

} // namespace

RecipesRead ParseRecipes(std::string_view bytes) {
    RecipesRead read;
    Json document;
    try {
        document = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& error) {
        // The parser counts bytes from 1, while LineOf takes an offset from 0. The test for 0
        // keeps the subtraction from wrapping around.
        read.problems.push_back({LineOf(bytes, error.byte == 0 ? 0 : error.byte - 1),
                                 "le fichier n'est pas du JSON valide ; aucune fiche n'a été lue", true});
        return read;
    }
    if (!document.is_object()) {
        read.problems.push_back({1, "le fichier ne contient pas un objet JSON ; aucune fiche n'a été lue", true});
        return read;
    }
    for (const auto& [name, entry] : document.items()) {
        // The length is checked after conversion because the limit applies to the book's bytes: an
        // "é" takes two bytes in UTF-8 but one here.
        const std::optional<std::string> bytesName = Utf8ToWindows1252(name);
        if (!bytesName || bytesName->empty() || bytesName->size() > kMaxCocktailName) {
            Problem(read, "« " + name + " » n'est pas un nom de cocktail possible ; sa fiche est ignorée", true);
            continue;
        }
        if (!entry.is_object()) {
            Problem(read, "la fiche de « " + name + " » n'est pas un objet ; elle est ignorée", true);
            continue;
        }
        RecipeNote note = ReadEntry(entry, name, read);
        // Set keeps nothing for an entry equal to the defaults, so a cocktail written as {} leaves
        // no note.
        read.notes.Set(*bytesName, note);
    }
    return read;
}

std::string FormatRecipes(const RecipeNotes& notes) {
    Json document = Json::object();
    const RecipeNote defaults;
    for (const auto& [name, note] : notes.All()) {
        Json entry = Json::object();
        // The volume is written for every entry, even at the default; the other members appear
        // only when they hold something.
        entry["volume"] = note.volume;
        if (!note.glass.empty()) entry["glass"] = note.glass;
        if (note.method) entry["method"] = std::string(MethodName(*note.method));
        if (!note.garnish.empty()) entry["garnish"] = note.garnish;
        if (!note.notes.empty()) entry["notes"] = note.notes;
        if (!note.tags.empty()) entry["tags"] = note.tags;
        if (note.favourite) entry["favourite"] = true;
        if (!note.source.empty()) entry["source"] = note.source;
        if (note.toRate) entry["mark"] = kToRateMark;
        document[Windows1252ToUtf8(name)] = std::move(entry);
    }
    // Invalid UTF-8 in a text typed elsewhere is replaced rather than refusing the whole save.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
