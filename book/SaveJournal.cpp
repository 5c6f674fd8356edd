/*
 * Keeps a journal of the files a save is about to replace, so that a save cut short can be
 * finished at the next start. WriteSaveJournal puts the journal under its fixed name, and
 * RemoveSaveJournal takes it away. If it is still there, FinishInterruptedSave replays it: an
 * entry without an old copy is renamed over its target, one with an old copy is rewritten in
 * place. The journal may be in the book's folder or in a private state folder of the user. It is
 * removed only when no entry failed, so a failed replay can be tried again.
 */
#include "book/SaveJournal.h"

#include "book/FileAccess.h"
#include "book/FileHandle.h"
#include "book/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "calvora enregistrement 1";
// Last line of a whole journal: one that was cut short lacks it and is not replayed.
constexpr const char* kEnd = "fin";
// A journal lists a few files: anything larger is not one.
constexpr std::uint64_t kMaxJournalBytes = 1 << 20;

// Syncing a file does not by itself secure its name, so the folder is synced after a rename or
// removal. This is a best effort: a failure is not reported.
void SyncFolder(const fs::path& folder) {
    FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen()) {
        ::fsync(handle.Get());
    }
}

// A bare file name has an empty parent path, which cannot be opened as a folder; "." stands for
// it.
fs::path FolderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// TAB separates the fields and LF the lines, with no escaping, so a text holding either cannot be
// written in a journal.
bool Usable(const std::string& text) {
    return !text.empty() && text.find_first_of("\t\n") == std::string::npos;
}

// Empty fields are kept: "a", TAB, "b", TAB, TAB, "d" gives four fields, the third empty.
// ParseJournal relies on it, since an empty third field means there is no old copy.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// Reads the entries of a complete journal; false when it is not one.
bool ParseJournal(const std::string& bytes, std::vector<JournalEntry>& entries) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        // Each line must end with LF, the last included; a missing one means the writing was cut.
        if (end == std::string::npos) {
            return false;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2 || lines.front() != kHeader || lines.back() != kEnd) {
        return false;
    }
    // Skips the header and the end line. A journal of just those two lines is valid and has no
    // entries.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i]);
        // The fields come in the order WriteSaveJournal writes them: name, source, old copy,
        // target. Only the old copy may be empty.
        if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[3].empty()) {
            return false;
        }
        entries.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return true;
}

// lstat does not follow a link, so a link to a file of this user does not count.
bool IsOwnRegularFile(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// The bytes of a file of this user, no link followed; none when it is not one or cannot be read.
std::optional<std::string> ReadOwnFile(const fs::path& path) {
    // O_NONBLOCK keeps the open from waiting on a named pipe. The checks then use the open
    // descriptor, so they judge the very file that is read, even if its name changes hands
    // meanwhile.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    std::string bytes;
    if (ReadAll(file.Get(), bytes) != 0) {
        return std::nullopt;
    }
    return bytes;
}

// Writes bytes over target in place, synced; returns 0 or the error number.
int WriteInPlace(const fs::path& target, const std::string& bytes) {
    // Neither O_CREAT nor O_TRUNC: the file must exist, and its old bytes are not emptied before
    // the new ones are written.
    FileHandle file(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!file.IsOpen()) {
        return errno;
    }
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        // Not errno, which fstat leaves unset when it succeeds on something that is not a regular
        // file.
        return EINVAL;
    }
    if (const int error = WriteAll(file.Get(), bytes); error != 0) {
        return error;
    }
    // Cuts what remains of a longer old content: with 100 bytes before and 80 now, the last 20 go.
    if (::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.Get()) != 0) {
        return errno;
    }
    return 0;
}

// An entry directly in the book's folder is shown by its file name, any other by its whole path.
std::string Shown(const fs::path& folder, const fs::path& path) {
    return path.parent_path() == folder ? path.filename().string() : path.string();
}

} // namespace

JournalPlace BookJournal(const fs::path& folder) {
    return {folder, kSaveJournalFile, {}};
}

std::optional<JournalPlace> OutsideJournal(const fs::path& folder, bool create) {
    struct stat book {};
    // stat follows links, so a book folder reached by two different paths has the same identity,
    // and so the same journal.
    if (::stat(folder.c_str(), &book) != 0) {
        return std::nullopt;
    }
    fs::path state;
    // Only absolute paths count: an empty or relative XDG_STATE_HOME is passed over in favour of
    // HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        state = fs::path(home) / ".local" / "state";
    } else {
        return std::nullopt;
    }
    state /= "calvora";
    if (create) {
        // Errors are ignored here, an already existing folder included: the lstat below decides
        // whether the folder can be used.
        std::error_code ignored;
        fs::create_directories(state.parent_path(), ignored);
        ::mkdir(state.c_str(), 0700);
    }
    struct stat status {};
    // Must be a real folder, not a link, owned by this user and closed to everyone else: mode 0700
    // passes, while 0755 leaves 055 under the mask and is refused.
    if (::lstat(state.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0) {
        return std::nullopt;
    }
    // Device and inode tell the books apart in the one state folder: device 2049 and inode 131
    // give "2049-131.saving".
    const std::string identity = std::to_string(book.st_dev) + "-" + std::to_string(book.st_ino);
    return JournalPlace{state, identity + ".saving", identity + "."};
}

// Returns 0 or an error number. It must succeed before the first target is touched, or an
// interruption would leave nothing to finish from.
int WriteSaveJournal(const JournalPlace& place, const std::vector<JournalEntry>& entries,
                     const NameSuffix& suffix, TemporaryFile& journal) {
    std::string bytes = std::string(kHeader) + "\n";
    for (const JournalEntry& entry : entries) {
        std::error_code error;
        // Paths are made absolute because the replay may run from another working directory.
        const fs::path source = fs::absolute(entry.source, error);
        const fs::path oldCopy = entry.oldCopy.empty() ? fs::path() : fs::absolute(entry.oldCopy, error);
        const fs::path target = fs::absolute(entry.target, error);
        if (error || !Usable(entry.name) || !Usable(source.string()) || !Usable(target.string()) ||
            (!oldCopy.empty() && !Usable(oldCopy.string()))) {
            return EINVAL;
        }
        bytes +=
            entry.name + "\t" + source.string() + "\t" + oldCopy.string() + "\t" + target.string() + "\n";
    }
    bytes += std::string(kEnd) + "\n";
    const std::string base = place.name[0] == '.' ? place.name.substr(1) : place.name;
    if (const int error = CreateTemporary(place.folder, base, 0600, suffix, journal); error != 0) {
        return error;
    }
    // The bytes are synced before the rename, so the journal's final name does not appear on a
    // half-written file.
    int error = WriteAll(journal.file.Get(), bytes);
    if (error == 0 && ::fsync(journal.file.Get()) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = RenameNoReplace(journal.path, place.folder / place.name);
    }
    if (error != 0) {
        Discard(journal);
        return error;
    }
    // The path follows the file to its final name, so that RemoveSaveJournal hands Discard the
    // right one.
    journal.path = place.folder / place.name;
    SyncFolder(place.folder);
    return 0;
}

// To be called once every target is in place: without the journal, an interrupted save can no
// longer be finished.
void RemoveSaveJournal(const JournalPlace& place, TemporaryFile& journal) {
    Discard(journal);
    SyncFolder(place.folder);
}

namespace {

// Replays the journal at one place and returns one result per entry, or a single one when the
// journal cannot be used. The result is empty when there is no journal or nothing was left to do.
std::vector<FinishedFile> FinishFromJournal(const fs::path& folder, const JournalPlace& place) {
    std::vector<FinishedFile> finished;
    const fs::path path = place.folder / place.name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return finished;
    }
    // The replay renames and overwrites the paths the journal names, so only a regular file of
    // this user is obeyed.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        finished.push_back({Shown(folder, path),
                            "ce journal d'enregistrement appartient à un autre utilisateur ou n'est pas un "
                            "fichier ordinaire : il est laissé tel quel",
                            false});
        return finished;
    }
    FileHandle journal(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!journal.IsOpen() || ::flock(journal.Get(), LOCK_EX | LOCK_NB) != 0) {
        // Another program is saving this book right now.
        return finished;
    }
    std::string bytes;
    std::vector<JournalEntry> entries;
    if (ReadAll(journal.Get(), bytes, kMaxJournalBytes) != 0 || !ParseJournal(bytes, entries)) {
        finished.push_back({Shown(folder, path),
                            "ce journal d'enregistrement est illisible : il est laissé tel quel", true});
        return finished;
    }
    bool pending = false;
    for (const JournalEntry& entry : entries) {
        // A source that is still there marks an unfinished entry, since both ways of replacing a
        // file end with its source gone. One is enough to replay the whole journal.
        pending = pending || IsOwnRegularFile(entry.source);
    }
    if (!pending) {
        // Every file had changed: only the journal's removal was missing.
        ::unlink(path.c_str());
        SyncFolder(place.folder);
        return finished;
    }
    bool failed = false;
    // The book's folder is listed from the start because old copies may be renamed into it.
    std::vector<fs::path> changedFolders = {folder};
    for (const JournalEntry& entry : entries) {
        FinishedFile file{entry.name, {}, false};
        const std::string shown = Shown(folder, entry.target);
        if (entry.oldCopy.empty()) {
            // No source means the rename was done before the interruption; the entry is still
            // reported as finished below.
            if (IsOwnRegularFile(entry.source)) {
                if (::rename(entry.source.c_str(), entry.target.c_str()) != 0) {
                    const int error = errno;
                    file.what = "un enregistrement interrompu n'a pas pu être terminé au démarrage : "
                                "impossible de remplacer " +
                                shown + " : " + FrenchSystemError(error);
                    file.failed = true;
                } else {
                    changedFolders.push_back(FolderOf(entry.target));
                }
            }
            if (file.what.empty()) {
                file.what = "un enregistrement interrompu a été terminé au démarrage : c'est la version "
                            "enregistrée qui a été chargée";
            }
        } else {
            const std::optional<std::string> newBytes = ReadOwnFile(entry.source);
            const std::optional<std::string> now = ReadOwnFile(entry.target);
            int error = 0;
            // Writes nothing when the target already holds the new bytes, as when the save stopped
            // between the rewrite and the removal of the source. A target that cannot be read
            // counts as different.
            if (newBytes && (!now || *now != *newBytes)) {
                error = WriteInPlace(entry.target, *newBytes);
            }
            std::string kept;
            // The old copy gets its .bak name only once the target is good. After an error it
            // stays where the journal says, for the next attempt.
            if (error == 0 && IsOwnRegularFile(entry.oldCopy)) {
                // Beside the book, or beside the copy when the book's folder takes no new file.
                fs::path taken;
                if (RenameToFreeName(entry.oldCopy, folder, entry.name, ".bak", taken) == 0 ||
                    RenameToFreeName(entry.oldCopy, FolderOf(entry.oldCopy), entry.name, ".bak", taken) ==
                        0) {
                    kept = Shown(folder, taken);
                }
            }
            if (error != 0) {
                file.what = "un enregistrement interrompu n'a pas pu être terminé au démarrage : "
                            "impossible de réécrire " +
                            shown + " : " + FrenchSystemError(error) +
                            " ; son ancien contenu est gardé dans " + Shown(folder, entry.oldCopy);
                file.failed = true;
            } else {
                file.what = "un enregistrement interrompu pendant la réécriture de ce fichier a été terminé "
                            "au démarrage : c'est la version enregistrée qui a été chargée";
                if (!kept.empty()) {
                    file.what += " ; l'ancien contenu est gardé dans " + kept;
                }
                ::unlink(entry.source.c_str());
            }
        }
        failed = failed || file.failed;
        finished.push_back(std::move(file));
    }
    // The renames are synced before the journal goes: otherwise a power cut could keep its removal
    // and lose a rename.
    for (const fs::path& changed : changedFolders) {
        SyncFolder(changed);
    }
    // After any failure the journal stays and the next start tries again; a renamed entry no
    // longer has a source, so it is not renamed twice.
    if (!failed) {
        ::unlink(path.c_str());
        SyncFolder(place.folder);
    }
    return finished;
}

} // namespace

// Looks at both places, the book's folder first. Passing false keeps a mere start from creating
// the state folder.
std::vector<FinishedFile> FinishInterruptedSave(const fs::path& folder) {
    std::vector<FinishedFile> finished = FinishFromJournal(folder, BookJournal(folder));
    if (const std::optional<JournalPlace> outside = OutsideJournal(folder, false)) {
        for (FinishedFile& file : FinishFromJournal(folder, *outside)) {
            finished.push_back(std::move(file));
        }
    }
    return finished;
}
