/*
 * Decides at start-up whether a book folder may be opened, using a QLockFile inside it.
 * LockBookFolder tries once without waiting, and asks the user only when the lock is held
 * elsewhere. The lock lasts as long as the returned pointer, so the caller has to keep it.
 */
#include "ui/BookLock.h"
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
    // A trailing slash leaves the last component empty, and parent_path drops it. The root "/" has
    // no relative path and stays as it is.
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
    lock.file = std::make_unique<QLockFile>(NativePath(folder / kBookLockFile));
    // A window holds its book for hours: only a lock whose program has ended is stale, whatever its age.
    lock.file->setStaleLockTime(0);
    if (lock.file->tryLock(0)) {
        return lock;
    }
    // The error is read before reset() destroys the lock object that holds it.
    const QLockFile::LockError error = lock.file->error();
    lock.file.reset();
    if (error != QLockFile::LockFailedError) {
        return lock;
    }
    const int answer = AskQuestion(BookAlreadyOpenQuestion(folder),
                                   {QStringLiteral("Quitter"), QStringLiteral("Ouvrir quand même")}, 0);
    // Opening anyway leaves file null: this window then works without holding the lock.
    lock.open = answer == 1;
    return lock;
}
