#pragma once
#include <functional>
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

// Where and why a text is no CSV: a quote left open, text after a closing quote, a quote inside a field
// that does not begin with one.
struct CsvFault {
    int line = 0;
    std::string reason;
};

// Hands the records of a text to `take` one after another, in one record whose fields keep their room
// from one record to the next, so that no more than a record is held at a time; `take` may change it,
// and stops the reading by returning false. LF alone also ends a record; empty lines are skipped. Gives
// the first fault met, if any.
std::optional<CsvFault> ReadCsvRecords(std::string_view text, const std::function<bool(CsvRecord&)>& take);

// Appends one record, CR LF included.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);
