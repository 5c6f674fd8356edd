/*
 * Converts the typed text to Windows-1252 first, checks the name rules on the converted bytes, and
 * turns the first obstacle found into a French message.
 */
#include "ui/NameInput.h"
#include "book/Names.h"
#include "book/Windows1252.h"

TypedName CheckTypedName(std::string_view utf8, std::size_t limit) {
    TypedName result;
    std::optional<std::string> bytes = Utf8ToWindows1252(utf8);
    if (!bytes) {
        result.error = "Ce nom contient un caractère que les fichiers de données ne peuvent pas enregistrer";
        return result;
    }
    // The limit applies to the converted text, one byte per character: "Café" counts 4 here,
    // though it takes 5 bytes in UTF-8.
    const std::optional<NameFault> fault = CheckName(*bytes, limit);
    if (!fault) {
        result.bytes = std::move(*bytes);
        return result;
    }
    switch (*fault) {
    case NameFault::Empty:
        result.error = "Aucun nom saisi";
        break;
    case NameFault::HasTab:
        result.error = "Un nom ne peut pas contenir de tabulation";
        break;
    case NameFault::HasLineBreak:
        result.error = "Un nom ne peut pas contenir de saut de ligne";
        break;
    case NameFault::HasControl:
        result.error = "Un nom ne peut pas contenir de caractère de contrôle";
        break;
    case NameFault::TooLong:
        result.error = "Ce nom est trop long : " + std::to_string(limit) + " caractères au plus";
        break;
    }
    return result;
}
