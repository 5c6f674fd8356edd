#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated records as RFC 4180 writes them: fields with a comma, a double quote or a line
// break in double quotes (a double quote doubled inside), records ended by CR LF.

// One record and the line (1-based) where it begins.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// The records of a text, or the line and reason of the first fault (a quote left open, text after
// a closing quote, a quote inside a field that does not begin with one). LF alone also ends a
// record; empty lines are skipped.
struct CsvRead {
    std::vector<CsvRecord> records;
    std::optional<int> faultLine;
    std::string fault;
};
CsvRead ParseCsv(std::string_view text);

// Appends one record, CR LF included.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);
