/*
 * Turns system error numbers into text for French messages. FrenchText maps the numbers it knows
 * to fixed sentences and gives null for the others, for which FrenchSystemError writes the number
 * itself. The system's own text follows in both cases, which keeps apart numbers that share a
 * sentence, such as EACCES and EPERM.
 */
#include "book/SystemError.h"

#include <cerrno>
#include <cstring>

namespace {

const char* FrenchText(int error) {
    switch (error) {
    case ENOENT:
        return "le dossier ou le fichier n'existe pas";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case ENOSPC:
        return "le disque est plein";
#ifdef EDQUOT
    // Not every system defines this number, hence the guard.
    case EDQUOT:
        return "le quota de disque est dépassé";
#endif
    case EROFS:
        return "le disque est en lecture seule";
    case EISDIR:
        return "un dossier porte ce nom";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENOTEMPTY:
        return "un dossier non vide porte ce nom";
    case EEXIST:
        return "le fichier existe déjà";
    case ENAMETOOLONG:
        return "le nom du fichier est trop long";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers sont ouverts";
    case EBUSY:
    case ETXTBSY:
        return "le fichier est occupé";
    case EIO:
        return "erreur d'entrée-sortie sur le disque";
    case EFBIG:
        return "le fichier est trop gros";
    case EXDEV:
        return "le fichier temporaire n'est pas sur le même disque";
    case ELOOP:
        return "trop de liens symboliques";
    case EINVAL:
        return "opération refusée par le système";
    default:
        return nullptr;
    }
}

} // namespace

std::string FrenchSystemError(int error) {
    const char* french = FrenchText(error);
    std::string text = french ? french : "erreur système n° " + std::to_string(error);
    text += " (";
    // strerror may reuse its buffer at the next call, so its text is copied at once.
    text += std::strerror(error);
    text += ")";
    return text;
}
