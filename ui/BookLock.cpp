/*
 * Decides at start-up whether a book folder is opened, and with or without a lock. A first attempt
 * takes no wait; its outcome leads to a held lock, to opening without one, or to a question for
 * the user. In the result, a null file means that this window holds no lock, which is separate
 * from whether the book may be opened.
 */
#include "ui/BookLock.h"
#include "ui/Messages.h"
#include <QFile>
#include <QStringList>
#include <chrono>
#include <system_error>

namespace {

// The name of this program's file, which a lock names so that another program can tell whether it
// still runs.
std::string ProgramName() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || self.filename().empty() ? std::string("calvora") : self.filename().string();
}

// Decodes the path's raw bytes with Qt's file name rules, so that accented folder names read
// properly in the question.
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
    // Normalising "/home/x/livre/." leaves a trailing slash, hence an empty file name, and the
    // parent is then "/home/x/livre". The root "/" has no relative part and stays as it is.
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
    lock.file = std::make_unique<FolderLock>();
    const std::string program = ProgramName();
    LockAttempt attempt = TakeFolderLock(folder, program, std::chrono::milliseconds(0), *lock.file);
    // calvora-book holds the lock for the instant of an import: wait for it rather than ask.
    if (attempt.outcome == LockOutcome::Busy && attempt.holder && attempt.holder->program == "calvora-book") {
        attempt = TakeFolderLock(folder, program, std::chrono::seconds(5), *lock.file);
    }
    switch (attempt.outcome) {
    case LockOutcome::Taken:
        return lock;
    case LockOutcome::Unlockable:
        // Open keeps its default of true here, so the book opens without a lock and without a
        // message.
        lock.file.reset();
        return lock;
    case LockOutcome::Refused:
        lock.file.reset();
        ShowMessage(
            QStringLiteral("%1.\n\nLe livre est ouvert sans verrou : une autre fenêtre ouverte sur ce "
                           "dossier pourrait écraser ce que celle-ci sauvegarde.")
                .arg(QString::fromStdString(attempt.reason)));
        return lock;
    case LockOutcome::Busy:
        break;
    }
    // The unused lock object goes before the question: even a book opened anyway leaves this
    // window without a lock.
    lock.file.reset();
    const int answer = AskQuestion(BookAlreadyOpenQuestion(folder),
                                   {QStringLiteral("Quitter"), QStringLiteral("Ouvrir quand même")}, 0);
    // The answer is the button's index: only 1, "Ouvrir quand même", opens the book.
    lock.open = answer == 1;
    return lock;
}
