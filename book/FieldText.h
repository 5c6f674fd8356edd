#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Number fields of the data files, written and read the same way whatever the C locale.

// Appends value as "%d" writes it: a minus sign when negative, no plus sign, no leading zeros.
void AppendInteger(std::string& out, int32_t value);
// Appends value widened to double as "%f" writes it: fixed, a point, six decimals, printf's rounding.
void AppendRating(std::string& out, float value);

// Outcome of reading one number field.
enum class FieldRead {
    Ok,         // a number was read
    Missing,    // the text ends where the number should be
    NotNumber,  // the text there is not a number
    OutOfRange, // the number does not fit the field's type
};

// Reads an integer at text[pos] as "%d" does, except that only spaces are skipped before it (a TAB
// there would be an empty field, and a record never spans lines): an optional sign, then digits.
// On Ok, pos is just past the digits; otherwise pos is left where the number should start.
FieldRead ReadInteger(std::string_view text, std::size_t& pos, int32_t& value);
// Reads a rating at text[pos] as "%f" reads into a float (correctly rounded): spaces skipped, an
// optional sign, decimal digits with an optional point and exponent, or inf/nan. pos as above.
FieldRead ReadRating(std::string_view text, std::size_t& pos, float& value);

// The text a text-mode stream reads from these bytes: each CR LF becomes LF, a lone CR stays.
std::string TextModeRead(std::string_view bytes);
