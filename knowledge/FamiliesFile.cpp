/*
 * Turns the text of familles.txt into corrections and back. ParseFamilies goes line by line and
 * hands each one that is not blank to LineFault, which checks the fields from left to right and
 * gives the first fault found. A faulty line becomes a French problem with its line number, and
 * the other lines still count. FormatFamilies writes the same four fields in the same order, so a
 * change to the layout must be made on both sides.
 */
#include "knowledge/FamiliesFile.h"

#include "book/FieldText.h"
#include "book/ProblemList.h"
#include "book/TextLines.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unicode/utf8.h>

namespace {

// Longest part of a faulty field that a problem quotes, in bytes.
constexpr std::size_t kQuoted = 40;

// Takes off spaces and TABs only. The result is a view into the given text, which must outlive it.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    // U8_NEXT itself moves i past each character and makes c negative on a malformed sequence, so
    // the loop needs no increment.
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string Quoted(std::string_view text) {
    if (text.size() <= kQuoted) {
        return "« " + std::string(text) + " »";
    }
    // Cut before a continuation byte, so that the quote stays UTF-8.
    std::size_t cut = kQuoted;
    // If an é takes bytes 39 and 40, byte 40 is a continuation byte, so the cut goes back to 39
    // and leaves the whole letter out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "« " + std::string(text.substr(0, cut)) + "… »";
}

// Empty fields are kept: a line that ends with a TAB after its kind has four fields, the last one
// empty, while without that TAB it has three and is refused.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(Trimmed(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::string KindList() {
    std::string list;
    for (const std::string_view name : kIngredientKindNames) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

// Why a line is no correction, or empty when it is one (then stored in id and correction).
std::string LineFault(std::string_view line, int32_t& id, FamilyCorrection& correction) {
    // Checked first, since the later faults quote fields of the line and their text must be UTF-8.
    if (!IsUtf8(line)) {
        return "la ligne n'est pas du texte UTF-8";
    }
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 4) {
        return "la ligne doit avoir 4 champs séparés par des tabulations (identifiant, famille, type, "
               "degré), "
               "elle en a " +
               std::to_string(fields.size());
    }
    std::size_t pos = 0;
    const FieldRead read = ReadInteger(fields[0], pos, id);
    if (read == FieldRead::OutOfRange) {
        return "l'identifiant ne tient pas dans un entier de 32 bits";
    }
    // The number must take up the whole field, so "12x" is refused instead of being read as 12.
    if (read != FieldRead::Ok || pos != fields[0].size()) {
        return Quoted(fields[0]) + " n'est pas un identifiant d'ingrédient (un nombre entier)";
    }
    if (fields[1].empty()) {
        return "la famille est vide";
    }
    // Compared as unsigned: where char is signed, the bytes of accented letters are negative and
    // would pass for control characters.
    if (std::any_of(fields[1].begin(), fields[1].end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return "la famille contient un caractère de contrôle";
    }
    correction.family = std::string(fields[1]);
    const std::optional<IngredientKind> kind = KindFromName(fields[2]);
    if (!kind) {
        return Quoted(fields[2]) + " n'est pas un type d'ingrédient (" + KindList() + ")";
    }
    correction.kind = *kind;
    correction.abv.reset();
    if (!fields[3].empty()) {
        std::string number(fields[3]);
        // Only the first comma becomes a point: "12,5" reads as 12.5, while "1,2,3" becomes
        // "1.2,3", where reading stops at the second comma and the field is refused.
        if (const std::size_t comma = number.find(','); comma != std::string::npos) {
            number[comma] = '.';
        }
        double abv = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), abv, std::chars_format::fixed);
        // The test is written as !(abv >= 0) so that it also refuses NaN, which from_chars can
        // read. The fixed format leaves the exponent of "1e1" unread, so the end check refuses it.
        if (error != std::errc() || end != number.data() + number.size() || !(abv >= 0) || abv > 100) {
            return Quoted(fields[3]) + " n'est pas un degré d'alcool entre 0 et 100";
        }
        correction.abv = abv;
    }
    return {};
}

} // namespace

FamiliesRead ParseFamilies(std::string_view bytes) {
    FamiliesRead read;
    ProblemList problems;
    std::map<int32_t, int> lines;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    ForEachLine(bytes, [&](int line, std::string_view text) {
        // Trimmed serves only to detect a blank line. LineFault gets the full text, because
        // trimming would take off the last TAB of a correction without strength.
        if (Trimmed(text).empty()) {
            return;
        }
        int32_t id = 0;
        FamilyCorrection correction;
        std::string fault = LineFault(text, id, correction);
        if (fault.empty()) {
            if (const auto earlier = lines.find(id); earlier != lines.end()) {
                fault = "l'ingrédient " + std::to_string(id) + " est déjà corrigé à la ligne " +
                        std::to_string(earlier->second);
            }
        }
        if (!fault.empty()) {
            problems.Add(line, fault + " ; la ligne a été laissée de côté");
            return;
        }
        // Only accepted lines are recorded, so the first valid line of an Id wins and a faulty one
        // does not block a later valid line for the same Id.
        lines.emplace(id, line);
        read.corrections.emplace(id, std::move(correction));
    });
    read.problems = problems.Take();
    return read;
}

std::string FormatFamilies(const FamilyCorrections& corrections) {
    std::string out;
    for (const auto& [id, correction] : corrections) {
        // A family is one field of one line: control characters become spaces.
        std::string family = correction.family;
        // A TAB left in the family would split it into two fields and the line would be refused
        // when read: "gin" TAB "sec" is written "gin sec".
        std::replace_if(
            family.begin(), family.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
        family = std::string(Trimmed(family));
        if (family.empty()) {
            continue;
        }
        AppendInteger(out, id);
        out += '\t';
        out += family;
        out += '\t';
        out += KindName(correction.kind);
        // Written even without a strength, since the reader expects four fields.
        out += '\t';
        if (correction.abv) {
            // to_chars writes the shortest text that gives the same double back, with a point in
            // any locale; 32 characters are enough for it.
            char number[32];
            const auto result = std::to_chars(number, number + sizeof number, *correction.abv);
            out.append(number, result.ptr);
        }
        out += "\r\n";
    }
    return out;
}
