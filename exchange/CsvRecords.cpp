/*
 * Splits CSV text into records in one forward pass and writes records back out. The reader fills a
 * single record, lends it to the caller's function and refills it for the next one, so a caller
 * that keeps a field must copy or move it out. The writer quotes a field only when it holds a
 * comma, a quote or a line break character.
 */
#include "exchange/CsvRecords.h"

// An empty result means that the text ended or that `take` stopped the reading, so a caller that
// stops must remember it itself. Records before a fault have already been handed over when it is
// found.
std::optional<CsvFault> ReadCsvRecords(std::string_view text, const std::function<bool(CsvRecord&)>& take) {
    int line = 1;
    std::size_t pos = 0;
    CsvRecord record;
    // A CR with no LF right after it is ordinary field content.
    const auto endsRecord = [&](std::size_t at) {
        return text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
    };
    while (pos < text.size()) {
        // An empty line holds no record.
        if (endsRecord(pos)) {
            pos += text[pos] == '\n' ? 1 : 2;
            ++line;
            continue;
        }
        record.line = line;
        std::size_t count = 0;
        bool recordEnded = false;
        while (!recordEnded) {
            // Grown before the reference below is taken, since growing may move the fields.
            if (count == record.fields.size()) {
                record.fields.emplace_back();
            }
            std::string& field = record.fields[count++];
            field.clear();
            if (pos < text.size() && text[pos] == '"') {
                // A quoted field may span lines; one left open is reported where it began.
                const int opened = line;
                ++pos;
                for (;;) {
                    if (pos == text.size()) {
                        return CsvFault{opened, "guillemet ouvert et jamais fermé"};
                    }
                    const char c = text[pos++];
                    if (c == '"') {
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
                if (pos < text.size() && text[pos] != ',' && !endsRecord(pos)) {
                    return CsvFault{line, "texte après le guillemet qui ferme un champ"};
                }
            } else {
                const std::size_t begin = pos;
                while (pos < text.size() && text[pos] != ',' && !endsRecord(pos)) {
                    if (text[pos] == '"') {
                        return CsvFault{line, "guillemet au milieu d'un champ qui ne commence pas par un guillemet"};
                    }
                    ++pos;
                }
                field.assign(text.substr(begin, pos - begin));
            }
            // A comma promises another field, even an empty one: "a," at the end of the text gives
            // two fields.
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            // The end of the record: CR LF, LF or the end of the text.
            if (pos < text.size()) {
                pos += text[pos] == '\n' ? 1 : 2;
                ++line;
            }
            recordEnded = true;
        }
        // The fields of a longer record before keep their room but are no part of this one.
        record.fields.resize(count);
        if (!take(record)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Ten empty fields become nine commas, which the reader does not skip as an empty line. A field
// a"b is written as "a""b".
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
