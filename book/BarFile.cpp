/*
 * Parses a bar list line by line: each line is trimmed, skipped if blank, then must be one integer
 * as a whole; a failure becomes a problem tied to its line number and the loop goes on. Formatting
 * is the reverse path.
 */
#include "book/BarFile.h"

#include "book/FieldText.h"
#include "book/Names.h"
#include "book/ProblemList.h"
#include "book/TextLines.h"
#include "book/Windows1252.h"

namespace {

// Longest part of a faulty line that a problem quotes, in bytes.
constexpr std::size_t kQuoted = 40;

std::string_view Trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank exists here, so last >= first: "  42 " gives first 2, last 3, length 2.
    const std::size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

// Why a trimmed, non-empty line is no Id, or empty when it is one (then stored in id).
std::string LineFault(std::string_view text, int32_t& id) {
    std::size_t pos = 0;
    const FieldRead read = ReadInteger(text, pos, id);
    if (read == FieldRead::OutOfRange) {
        return "l'identifiant ne tient pas dans un entier de 32 bits";
    }
    // Success alone is not enough: in "12 rum" a number can be read, but pos stops before the end.
    if (read == FieldRead::Ok && pos == text.size()) {
        return {};
    }
    // Cut before converting: one byte is one character in Windows-1252, whereas a cut in UTF-8
    // could split one.
    std::string quoted = VisibleText(Windows1252ToUtf8(text.substr(0, kQuoted)));
    if (text.size() > kQuoted) {
        quoted += "…";
    }
    return "« " + quoted + " » n'est pas un identifiant d'ingrédient (un nombre entier)";
}

} // namespace

BarRead ParseBar(std::string_view bytes) {
    BarRead read;
    ProblemList problems;
    ForEachLine(bytes, [&](int line, std::string_view text) {
        const std::string_view trimmed = Trimmed(text);
        if (trimmed.empty()) {
            return;
        }
        int32_t id = 0;
        if (std::string fault = LineFault(trimmed, id); !fault.empty()) {
            problems.Add(line, fault + " ; la ligne a été laissée de côté");
            return;
        }
        read.ids.insert(id);
    });
    read.problems = problems.Take();
    return read;
}

std::string FormatBar(const HomeBar& bar) {
    std::string out;
    for (const int32_t id : bar.Ids()) {
        AppendInteger(out, id);
        out += "\r\n";
    }
    // An empty bar gives an empty string, which ParseBar reads back as no Ids and no problems.
    return out;
}
