/*
 * Writes the ingredient catalogue as text and reads it back. A record is a name, a TAB, an Id and
 * a TAB, with no line break, so the TABs alone separate the records. ParseIngredients cuts the
 * fields in order: a field it cannot delimit or read ends the reading, while a whole record that
 * ValueFault turns down is dropped and the next one is read. The problems met on the way are
 * returned with the ingredients kept.
 */
#include "book/DataFormat.h"
#include "book/FieldText.h"
#include "book/Names.h"
#include "book/ProblemList.h"

#include <algorithm>
#include <unordered_set>

// Freq is not written. Rhum with Id 12 then Gin with Id 7 gives Rhum, TAB, 12, TAB, Gin, TAB, 7,
// TAB: the last record ends with a TAB too, and ParseIngredients requires it.
std::string FormatIngredients(const IngredientCatalogue& catalogue) {
    std::string out;
    for (std::size_t i = 0; i < catalogue.Count(); ++i) {
        const Ingredient& ingredient = catalogue.At(i);
        out += ingredient.Nom;
        out += '\t';
        AppendInteger(out, ingredient.Id);
        out += '\t';
    }
    return out;
}

namespace {

// Why a record's identifier field could not be read.
std::string IdentifierFault(FieldRead read) {
    switch (read) {
    case FieldRead::Missing:
        return "le fichier s'arrête avant l'identifiant";
    case FieldRead::NotNumber:
        return "l'identifiant n'est pas un nombre entier";
    case FieldRead::OutOfRange:
        return "l'identifiant ne tient pas dans un entier de 32 bits";
    case FieldRead::Ok:
        break;
    }
    return {};
}

// Why a record whose fields were all delimited cannot be kept, or empty when it can.
std::string ValueFault(const Ingredient& record, const std::unordered_set<int32_t>& idsRead) {
    if (record.Nom.empty()) {
        return "nom vide";
    }
    // LF and CR are tested here because HasControlCharacter lets them through. TAB needs no test:
    // the name was cut at the first one.
    if (record.Nom.find('\n') != std::string::npos) {
        return "le nom contient un saut de ligne";
    }
    if (record.Nom.find('\r') != std::string::npos) {
        return "le nom contient un retour chariot (CR)";
    }
    if (HasControlCharacter(record.Nom)) {
        return "le nom contient un caractère de contrôle";
    }
    if (record.Nom.size() > kMaxIngredientName) {
        return "nom trop long (" + std::to_string(record.Nom.size()) + " caractères, " +
               std::to_string(kMaxIngredientName) + " au plus)";
    }
    if (idsRead.count(record.Id) != 0) {
        return "identifiant " + std::to_string(record.Id) + " déjà pris par un ingrédient précédent";
    }
    return {};
}

} // namespace

IngredientsRead ParseIngredients(std::string_view bytes) {
    const std::string text = TextModeRead(bytes);
    const std::string_view view(text);
    IngredientsRead read;
    ProblemList problems;
    std::unordered_set<int32_t> idsRead;
    std::size_t pos = 0;
    int line = 1;
    int recordNumber = 0;
    // Only records the problem; each call is followed by a break that leaves the loop with the
    // ingredients kept so far.
    const auto stop = [&](int at, const std::string& what) {
        problems.Add(at, "ingrédient n° " + std::to_string(recordNumber) + " : " + what +
                             " ; la suite du fichier n'a pas été lue");
    };

    while (true) {
        // Line breaks between or after records are what text editors add: skip them. A CR with no LF
        // is skipped too, since no name holds one, but it is reported: the writer never emits it.
        while (pos < view.size() && (view[pos] == '\n' || view[pos] == '\r')) {
            if (view[pos] == '\n') {
                ++line;
            } else {
                problems.Add(line,
                             "retour chariot (CR) sans saut de ligne (LF) entre deux ingrédients ; ignoré",
                             false);
            }
            ++pos;
        }
        if (pos == view.size()) {
            break;
        }
        ++recordNumber;
        const int recordLine = line;
        // Counts the kept records only, so the record number in the message can be higher than the
        // limit plus one when earlier records were ignored.
        if (read.ingredients.size() >= kMaxEntries) {
            stop(recordLine, "le catalogue a déjà " + std::to_string(kMaxEntries) + " ingrédients");
            break;
        }

        Ingredient record;
        const std::size_t tab = view.find('\t', pos);
        if (tab == std::string_view::npos) {
            stop(recordLine, "le fichier s'arrête avant la tabulation qui suit le nom");
            break;
        }
        record.Nom.assign(view.substr(pos, tab - pos));
        // A name can span lines in a file edited by hand. Counting its LFs keeps line right for
        // the records after it, while this one is reported at recordLine, where it began.
        line += static_cast<int>(std::count(record.Nom.begin(), record.Nom.end(), '\n'));
        pos = tab + 1;

        const FieldRead idRead = ReadInteger(view, pos, record.Id);
        if (idRead != FieldRead::Ok) {
            stop(recordLine, IdentifierFault(idRead));
            break;
        }
        if (pos == view.size()) {
            stop(recordLine, "le fichier s'arrête avant la tabulation qui suit l'identifiant");
            break;
        }
        if (view[pos] != '\t') {
            stop(recordLine, "tabulation attendue après l'identifiant");
            break;
        }
        ++pos;

        const std::string fault = ValueFault(record, idsRead);
        if (!fault.empty()) {
            problems.Add(recordLine, "ingrédient n° " + std::to_string(recordNumber) + " : " + fault +
                                         " ; ingrédient ignoré");
            // pos is already past the record's second TAB, so reading resumes at the next record.
            // The rejected Id was not noted, so a later record may still use it.
            continue;
        }
        idsRead.insert(record.Id);
        read.ingredients.push_back(std::move(record));
    }
    read.problems = problems.Take();
    return read;
}
