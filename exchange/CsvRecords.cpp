/*
 * Turns CSV text into records of fields and back. ParseCsv goes through the text once, with a
 * position and a line count that move together, and gives either all the records or the first
 * fault alone. AppendCsvRecord quotes what ParseCsv would otherwise take for a separator, a quote
 * or a line end, so that fields come back unchanged. Neither knows the columns: the number of
 * fields may differ between records.
 */
#include "exchange/CsvRecords.h"

CsvRead ParseCsv(std::string_view text) {
    CsvRead read;
    int line = 1;
    std::size_t pos = 0;
    // Drops the records already read, so a result with a faultLine holds none.
    const auto fail = [&](int at, std::string reason) {
        read.records.clear();
        read.faultLine = at;
        read.fault = std::move(reason);
        return read;
    };
    while (pos < text.size()) {
        CsvRecord record;
        record.line = line;
        // An empty line holds no record.
        if (text[pos] == '\n' || (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
            pos += text[pos] == '\n' ? 1 : 2;
            ++line;
            continue;
        }
        bool recordEnded = false;
        while (!recordEnded) {
            std::string field;
            if (pos < text.size() && text[pos] == '"') {
                // A quoted field may run over many lines; the fault names the one where the quote
                // opens, not the end of the text.
                const int opened = line;
                ++pos;
                for (;;) {
                    if (pos == text.size()) {
                        return fail(opened, "guillemet ouvert et jamais fermé");
                    }
                    const char c = text[pos++];
                    if (c == '"') {
                        // Two quotes stand for one and the field goes on; a single one closes it.
                        // So "a""b" in quotes gives a"b.
                        if (pos < text.size() && text[pos] == '"') {
                            field += '"';
                            ++pos;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') {
                        ++line;
                    }
                    field += c;
                }
                if (pos < text.size() && text[pos] != ',' && text[pos] != '\n' &&
                    !(text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
                    return fail(line, "texte après le guillemet qui ferme un champ");
                }
            } else {
                // A CR without LF after it is no line end and stays in the field.
                while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' &&
                       !(text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
                    if (text[pos] == '"') {
                        return fail(line,
                                    "guillemet au milieu d'un champ qui ne commence pas par un guillemet");
                    }
                    field += text[pos++];
                }
            }
            record.fields.push_back(std::move(field));
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                // The loop reads one more field even at the end of the text, so "a," gives two
                // fields, the second empty.
                continue;
            }
            // The end of the record: CR LF, LF or the end of the text.
            if (pos < text.size()) {
                // The field loops stop only at a comma, LF or CR LF, so what is not LF here is the
                // two bytes of CR LF.
                pos += text[pos] == '\n' ? 1 : 2;
                ++line;
            }
            recordEnded = true;
        }
        read.records.push_back(std::move(record));
    }
    return read;
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        const std::string& field = fields[i];
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            out += field;
            continue;
        }
        out += '"';
        for (const char c : field) {
            if (c == '"') {
                out += '"';
            }
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}
