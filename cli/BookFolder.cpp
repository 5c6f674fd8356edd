/*
 * Gives commands their checked, loaded and locked book folder, and turns each failure into a
 * French message on err followed by CommandFailed, so a caller that gets a result back needs no
 * error test. A command that saves has to take the lock before it loads, otherwise another program
 * could change the files in between.
 */
#include "cli/BookFolder.h"

#include "book/SystemError.h"
#include "book/Windows1252.h"
#include "cli/CommandLine.h"

#include <ostream>
#include <system_error>

void RequireBookFolder(const std::filesystem::path& folder, std::ostream& err) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status)) {
        return;
    }
    // Tested before error, because a missing path may set error as well and would then get the
    // wrong sentence.
    if (status.type() == std::filesystem::file_type::not_found) {
        err << "calvora-book : le dossier " << folder.string() << " n'existe pas.\n";
    } else if (error) {
        // A folder on the way that cannot be searched, a loop of links: not a missing folder.
        err << "calvora-book : le dossier " << folder.string()
            << " n'a pas pu être examiné : " << FrenchSystemError(error.value()) << ".\n";
    } else {
        err << "calvora-book : " << folder.string() << " n'est pas un dossier.\n";
    }
    throw CommandFailed{1};
}

std::unique_ptr<BookFolder> LoadBookFolder(const std::filesystem::path& folder, std::ostream& err) {
    auto loaded = std::make_unique<BookFolder>();
    loaded->folder = folder;
    loaded->data = std::make_unique<DataFolder>(folder);
    const std::vector<LoadProblem> problems = loaded->data->Load(loaded->catalogue, loaded->book);
    if (!problems.empty()) {
        err << DescribeLoadProblems(problems) << '\n';
    }
    // The problems are already listed by now; this decides only whether to go on. Stopping here
    // keeps a partly read book from reaching a command that might save it.
    if (AnyLost(problems)) {
        err << "calvora-book : le livre de " << folder.string()
            << " n'a pas pu être lu entièrement ; corrigez les fichiers de données avant de recommencer.\n";
        throw CommandFailed{1};
    }
    return loaded;
}

// Only Refused and Busy end the command. Any other outcome returns lock as TakeFolderLock left it,
// which may hold nothing. The caller must keep the returned object for as long as it needs the
// folder to itself.
FolderLock LockBookFolderForSaving(const std::filesystem::path& folder, std::ostream& err) {
    FolderLock lock;
    const LockAttempt attempt = TakeFolderLock(folder, "calvora-book", kLockWait, lock);
    if (attempt.outcome == LockOutcome::Refused) {
        err << "calvora-book : " << attempt.reason << " ; rien n'a été enregistré.\n";
        throw CommandFailed{1};
    }
    if (attempt.outcome == LockOutcome::Busy) {
        err << "calvora-book : le livre de " << folder.string() << " est utilisé par un autre programme";
        // The holder may be unknown, and then the sentence goes on without it; a holder with an
        // empty program name is shown as "?".
        if (attempt.holder) {
            err << " (" << (attempt.holder->program.empty() ? std::string("?") : attempt.holder->program)
                << ", processus " << attempt.holder->pid << ")";
        }
        err << " depuis plus de " << kLockWait.count() / 1000
            << " secondes ; rien n'a été enregistré : réessayez quand il aura fini ou sera fermé.\n";
        throw CommandFailed{1};
    }
    return lock;
}

std::string NameUtf8(const std::string& windows1252) {
    return Windows1252ToUtf8(windows1252);
}
