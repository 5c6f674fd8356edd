#include "ui/BookLock.h"
#include "book/SystemError.h"
#include "ui/Messages.h"
#include <QFile>
#include <QStringList>
#include <system_error>

namespace {

QString NativePath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

QString BookAlreadyOpenQuestion(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path shown = std::filesystem::absolute(folder, error);
    if (error) {
        shown = folder;
    }
    // "/home/x/livre" rather than "/home/x/livre/." or "/home/x/livre/".
    shown = shown.lexically_normal();
    if (!shown.has_filename() && shown.has_relative_path()) {
        shown = shown.parent_path();
    }
    return QStringLiteral("Ce livre (dossier « %1 ») est déjà ouvert dans une autre fenêtre de Calvora.\n\n"
                          "L'ouvrir quand même ? Chaque fenêtre peut alors écraser ce que l'autre a "
                          "sauvegardé.")
        .arg(NativePath(shown));
}

BookLock LockBookFolder(const std::filesystem::path& folder) {
    BookLock lock;
    // QLockFile reads what it finds at the name, without bound and waiting on a pipe: nothing but a
    // lock of this program's size is left there for it.
    const std::filesystem::path lockPath = folder / kBookLockFile;
    const LockEntryCheck check = CheckLockEntry(lockPath);
    if (!check.odd.empty()) {
        if (const int error = ClearOddLockEntry(lockPath); error != 0) {
            ShowMessage(
                QStringLiteral("Le verrou %1 n'en est pas un (%2) et ne peut pas être enlevé : %3.\n\n"
                               "Le livre est ouvert sans verrou : une autre fenêtre ouverte sur ce "
                               "dossier pourrait écraser ce que celle-ci sauvegarde.")
                    .arg(NativePath(lockPath), QString::fromStdString(check.odd),
                         QString::fromStdString(FrenchSystemError(error))));
            return lock;
        }
    }
    lock.file = std::make_unique<QLockFile>(NativePath(folder / kBookLockFile));
    // A window holds its book for hours: only a lock whose program has ended is stale, whatever its age.
    lock.file->setStaleLockTime(0);
    if (lock.file->tryLock(0)) {
        return lock;
    }
    const QLockFile::LockError error = lock.file->error();
    lock.file.reset();
    if (error != QLockFile::LockFailedError) {
        return lock;
    }
    const int answer = AskQuestion(BookAlreadyOpenQuestion(folder),
                                   {QStringLiteral("Quitter"), QStringLiteral("Ouvrir quand même")}, 0);
    lock.open = answer == 1;
    return lock;
}
