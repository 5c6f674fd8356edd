#include "ui/WholeNumber.h"
#include "book/FieldText.h"
#include <string>

namespace {

std::string WholeNumberMessage(std::string_view text) {
    std::string message(1, '\'');
    message.append(text);
    message.append("' n'est pas une valeur entière correcte");
    return message;
}

} // namespace

WholeNumberError::WholeNumberError(std::string_view text) : std::runtime_error(WholeNumberMessage(text)) {}

int32_t ParseWholeNumber(std::string_view text) {
    // The data files' reader of identifiers takes the same form; here nothing may follow the digits.
    std::size_t end = 0;
    int32_t value = 0;
    if (ReadInteger(text, end, value) != FieldRead::Ok || end != text.size()) {
        throw WholeNumberError(text);
    }
    return value;
}
