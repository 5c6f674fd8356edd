#include "book/FileSet.h"

#include "book/FileAttributes.h"
#include "book/FileHandle.h"
#include "book/LinkChain.h"
#include "book/SaveJournal.h"
#include "book/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Reason(const std::string& step, int error) {
    return step + " : " + FrenchSystemError(error);
}

// The reason for the system call that just failed: errno is read before any text is built, since
// building it may change errno.
std::string LastReason(const char* step) {
    const int error = errno;
    return Reason(step, error);
}

fs::path FolderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Makes renames and new names in a folder durable; a folder that cannot be synced is no reason to fail.
void SyncFolder(const fs::path& folder) {
    FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen()) {
        ::fsync(handle.Get());
    }
}

// One file of the set from its preparation to its commit.
struct Plan {
    std::optional<std::string> fault;
    bool intact = true;
    // The file that the name's links lead to.
    fs::path target;
    // What is there now (present false: nothing, the save creates it).
    FileIdentity found;
    // The file being replaced, open for writing; closed when there is none.
    FileHandle existing;
    // Rewrite the existing file instead of replacing it.
    bool inPlace = false;
    TemporaryFile temporary;
    std::optional<std::string> oldBytes;
    std::optional<FileIdentity> identity;
    std::string backup;
    // For a rewrite in place: the synced copy of the old bytes and of the new ones in the book's
    // folder, for the journal (none when that folder takes no new file).
    TemporaryFile oldCopy;
    TemporaryFile newCopy;
    // Whether the file being replaced belongs to this user (only then is a backup of it made).
    bool owned = false;
    // Whether those copies are in this user's state folder (the book's folder takes no new file).
    bool copiesOutside = false;
};

Plan Prepare(const fs::path& folder, const PendingFile& file) {
    Plan plan;
    const LinkTarget link = FollowLinks(folder / file.name);
    plan.target = link.path;
    if (!link.refused.empty()) {
        plan.fault = DescribeRefusedLink(folder, link.refused);
        return plan;
    }
    if (link.error != 0) {
        plan.fault = Reason("impossible de suivre le lien symbolique", link.error);
        return plan;
    }
    struct stat status {};
    if (::lstat(plan.target.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            plan.fault = LastReason("impossible d'examiner le fichier");
        }
        return plan;
    }
    plan.found = IdentityOf(status);
    if (S_ISDIR(status.st_mode)) {
        plan.fault = "un dossier porte ce nom";
    } else if (!S_ISREG(status.st_mode)) {
        plan.fault = "ce n'est pas un fichier ordinaire (c'est " + KindOfFile(status.st_mode) + ")";
    } else if (static_cast<std::uint64_t>(status.st_size) > kMaxDataFileBytes) {
        plan.fault = "le fichier fait plus de " + std::to_string(kMaxDataFileBytes >> 20) +
                     " Mio, la taille la plus grande que le programme lit";
    }
    if (plan.fault) {
        return plan;
    }
    // A file that this user may not write is not theirs to replace (write protection, an immutable or
    // append-only file, a read-only disk).
    plan.existing =
        FileHandle(::open(plan.target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!plan.existing.IsOpen()) {
        plan.fault = LastReason("impossible d'ouvrir le fichier en écriture");
        return plan;
    }
    if (::fstat(plan.existing.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        plan.fault = "le fichier a changé pendant l'enregistrement";
        return plan;
    }
    plan.found = IdentityOf(status);
    plan.owned = status.st_uid == ::geteuid();
    // A replacement would leave the other hard links on the old bytes, and a file of another owner
    // would become this user's.
    plan.inPlace = status.st_nlink > 1 || (status.st_uid != ::geteuid() && ::geteuid() != 0);
    return plan;
}

// Whether the file found may hold work that replacing it would lose: another program wrote it since.
bool NeedsConfirmation(const FileIdentity& expected, const Plan& plan) {
    if (!plan.found.present) {
        return false;
    }
    if (!expected.present) {
        return true;
    }
    if (expected.SameStatus(plan.found)) {
        return false;
    }
    if (!expected.hashed) {
        return true;
    }
    // Touched or copied back, but holding the same bytes: nothing would be lost.
    const FileBytes now = ReadWholeFile(plan.target);
    return now.outcome != ReadOutcome::Read || HashBytes(now.bytes) != expected.hash;
}

// Reads the bytes of the file being replaced, from the file that was opened for writing.
std::optional<std::string> ReadOldBytes(Plan& plan) {
    FileHandle file(::open(plan.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) {
        return LastReason("impossible de lire l'ancien contenu du fichier");
    }
    struct stat read {};
    struct stat written {};
    if (::fstat(file.Get(), &read) != 0 || ::fstat(plan.existing.Get(), &written) != 0 ||
        read.st_dev != written.st_dev || read.st_ino != written.st_ino) {
        return std::string("le fichier a changé pendant l'enregistrement");
    }
    std::string bytes;
    if (const int error = ReadAll(file.Get(), bytes); error != 0) {
        return Reason("impossible de lire l'ancien contenu du fichier", error);
    }
    plan.oldBytes = std::move(bytes);
    return std::nullopt;
}

// Writes the new bytes to a temporary file beside the target, with everything the old file had, synced
// and marked complete. Falls back to a rewrite in place when the folder takes no new file or the
// copy cannot keep what the old file had.
std::optional<std::string> WriteTemporary(Plan& plan, const PendingFile& file, const SaveSeams& seams) {
    const bool exists = plan.existing.IsOpen();
    // A file that replaces an existing one is readable by this user alone until it has that file's
    // permissions; a new one takes the default permissions.
    const int created = CreateTemporary(FolderOf(plan.target), plan.target.filename().string(),
                                        exists ? 0600 : 0666, seams.suffix, plan.temporary);
    if (created != 0) {
        if (exists && (created == EACCES || created == EPERM)) {
            plan.inPlace = true;
            return std::nullopt;
        }
        return Reason("impossible de créer le fichier temporaire dans le dossier " +
                          FolderOf(plan.target).string(),
                      created);
    }
    const std::string shown = plan.temporary.path.filename().string();
    std::optional<std::string> fault;
    if (const int error = seams.write(plan.temporary.file.Get(), file.bytes); error != 0) {
        fault = Reason("impossible d'écrire le fichier temporaire " + shown, error);
    } else if (exists && !CopyAttributes(plan.existing.Get(), plan.temporary.file.Get())) {
        Discard(plan.temporary);
        plan.inPlace = true;
        return std::nullopt;
    } else if (::fsync(plan.temporary.file.Get()) != 0) {
        const int syncError = errno;
        fault = Reason("impossible d'enregistrer sur le disque le fichier temporaire " + shown, syncError);
    } else if (const int renamed = MarkComplete(plan.temporary); renamed != 0) {
        fault = Reason("impossible de renommer le fichier temporaire " + shown, renamed);
    }
    if (fault) {
        Discard(plan.temporary);
        return fault;
    }
    struct stat status {};
    if (::fstat(plan.temporary.file.Get(), &status) == 0) {
        plan.identity = IdentityOf(status);
        plan.identity->hash = HashBytes(file.bytes);
        plan.identity->hashed = true;
    }
    return std::nullopt;
}

// Writes bytes to a new temporary file of the book's folder for the file name, with these permission
// bits, synced. Returns 0 or the system's error number.
int WriteCopy(const fs::path& folder, const std::string& name, const std::string& bytes, mode_t mode,
              const SaveSeams& seams, TemporaryFile& copy) {
    if (const int error = CreateTemporary(folder, name, 0600, seams.suffix, copy); error != 0) {
        return error;
    }
    int error = WriteAll(copy.file.Get(), bytes);
    if (error == 0 && (::fchmod(copy.file.Get(), mode) != 0 || ::fsync(copy.file.Get()) != 0)) {
        error = errno;
    }
    if (error != 0) {
        Discard(copy);
    }
    return error;
}

// Copies the old bytes to the next free backup name of the file in the book's folder: <name>.bak,
// <name>.bak.1... A name that is taken (a link included) is skipped, never written through. The copy
// has the permission bits and group of the file it saves.
std::optional<std::string> MakeBackup(const fs::path& folder, const PendingFile& file, Plan& plan,
                                      const SaveSeams& seams) {
    struct stat old {};
    ::fstat(plan.existing.Get(), &old);
    TemporaryFile copy;
    if (const int error = CreateTemporary(folder, file.name + ".bak", 0600, seams.suffix, copy); error != 0) {
        return "impossible de garder l'ancien fichier dans une copie (" +
               Reason("impossible de créer la copie", error) + ")";
    }
    // Best effort: a copy that keeps the default group is still a good copy.
    (void)::fchown(copy.file.Get(), static_cast<uid_t>(-1), old.st_gid);
    std::optional<std::string> fault;
    fs::path taken;
    if (const int error = WriteAll(copy.file.Get(), *plan.oldBytes); error != 0) {
        fault = Reason("impossible d'écrire la copie", error);
    } else if (::fchmod(copy.file.Get(), old.st_mode & 0777) != 0 || ::fsync(copy.file.Get()) != 0) {
        fault = LastReason("impossible d'enregistrer la copie sur le disque");
    } else if (const int named = RenameToFreeName(copy.path, folder, file.name, ".bak", taken); named != 0) {
        fault = named == EEXIST ? std::string("aucun nom de copie n'est libre")
                                : Reason("impossible de nommer la copie", named);
    }
    if (fault) {
        Discard(copy);
        return "impossible de garder l'ancien fichier dans une copie (" + *fault + ")";
    }
    copy.path.clear();
    // Durable before the file it copies is replaced.
    SyncFolder(folder);
    plan.backup = ShownInFolder(folder, taken);
    return std::nullopt;
}

// Writes the new bytes over the old ones in the same file; on failure puts the old bytes back.
void RewriteInPlace(Plan& plan, const std::string& bytes, const WriteCall& write) {
    const int fd = plan.existing.Get();
    const auto rewrite = [fd](std::string_view content, const WriteCall& call) {
        if (::lseek(fd, 0, SEEK_SET) < 0) {
            return errno;
        }
        if (const int error = call(fd, content); error != 0) {
            return error;
        }
        if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0 || ::fsync(fd) != 0) {
            return errno;
        }
        return 0;
    };
    const int error = rewrite(bytes, write);
    struct stat status {};
    if (error == 0) {
        if (::fstat(fd, &status) == 0) {
            plan.identity = IdentityOf(status);
            plan.identity->hash = HashBytes(bytes);
            plan.identity->hashed = true;
        }
        return;
    }
    plan.fault = Reason("impossible de réécrire le fichier", error);
    const int restore = rewrite(*plan.oldBytes, WriteAll);
    if (::fstat(fd, &status) == 0) {
        // What is there now was written by this save: the next one must not take it for another's.
        plan.identity = IdentityOf(status);
        plan.identity->hash = HashBytes(*plan.oldBytes);
        plan.identity->hashed = restore == 0;
    }
    if (restore != 0) {
        *plan.fault += ", et son ancien contenu n'a pas pu être remis (" + FrenchSystemError(restore) + ")";
        plan.intact = false;
    }
}

// Gets a prepared file ready to commit: a complete temporary file, or the old bytes for a rewrite in
// place, and its backup when one is wanted.
void Stage(const fs::path& folder, const PendingFile& file, Plan& plan, const SaveSeams& seams) {
    if (!plan.inPlace) {
        plan.fault = WriteTemporary(plan, file, seams);
    }
    if (!plan.fault && plan.existing.IsOpen() && (plan.inPlace || file.keepBackup)) {
        plan.fault = ReadOldBytes(plan);
    }
    // A backup of a file of another user would hand its bytes to this one's folder, under this one's
    // name: none is made.
    if (!plan.fault && plan.existing.IsOpen() && file.keepBackup && plan.owned) {
        plan.fault = MakeBackup(folder, file, plan, seams);
    }
    // The old and the new bytes of a rewrite in place are kept durably first, so that the journal lets
    // the next start write them again whatever point a crash stopped the rewrite at.
    if (!plan.fault && plan.inPlace) {
        struct stat old {};
        ::fstat(plan.existing.Get(), &old);
        // In the book's folder, or in this user's state folder when that one takes no new file.
        fs::path copies = folder;
        std::string copyName = file.name;
        int error = WriteCopy(copies, copyName, *plan.oldBytes, 0600, seams, plan.oldCopy);
        if (error == EACCES || error == EPERM || error == EROFS) {
            if (const std::optional<JournalPlace> outside = OutsideJournal(folder, true)) {
                copies = outside->folder;
                copyName = outside->prefix + file.name;
                plan.copiesOutside = true;
                error = WriteCopy(copies, copyName, *plan.oldBytes, 0600, seams, plan.oldCopy);
            }
        }
        if (error == 0) {
            error = WriteCopy(copies, copyName, file.bytes, 0600, seams, plan.newCopy);
        }
        if (error == 0) {
            SyncFolder(copies);
        } else {
            Discard(plan.oldCopy);
            if (error != EACCES && error != EPERM && error != EROFS) {
                plan.fault =
                    Reason("impossible de garder une copie de l'ancien contenu dans le dossier", error);
            }
        }
    }
    if (plan.fault) {
        Discard(plan.temporary);
        Discard(plan.oldCopy);
        Discard(plan.newCopy);
        plan.identity.reset();
    }
}

void Commit(const PendingFile& file, Plan& plan, const SaveSeams& seams) {
    if (seams.beforeCommit) {
        seams.beforeCommit(file.name);
    }
    if (plan.inPlace) {
        RewriteInPlace(plan, file.bytes, seams.write);
        return;
    }
    if (::rename(plan.temporary.path.c_str(), plan.target.c_str()) != 0) {
        plan.fault = LastReason("impossible de remplacer le fichier");
        plan.identity.reset();
        Discard(plan.temporary);
        return;
    }
    plan.temporary.path.clear();
}

// Whether a file changed between its preparation and now (another save finished in between).
bool ChangedSince(const Plan& plan) {
    struct stat status {};
    if (::lstat(plan.target.c_str(), &status) != 0) {
        return plan.found.present;
    }
    return !IdentityOf(status).SameStatus(plan.found);
}

// Abandons a save: every file not written, with the reason given or the general one.
FileSetResult Abandoned(FileSetResult result) {
    result.abandoned = true;
    for (SavedFile& saved : result.files) {
        saved.fault = saved.fault.value_or("rien n'a été enregistré");
    }
    return result;
}

bool AnyFault(const std::vector<Plan>& plans) {
    return std::any_of(plans.begin(), plans.end(), [](const Plan& plan) { return plan.fault.has_value(); });
}

void DiscardAll(Plan& plan) {
    Discard(plan.temporary);
    Discard(plan.oldCopy);
    Discard(plan.newCopy);
}

// Writes the old bytes of a file rewritten in place back (another file of the set failed).
void PutBack(Plan& plan) {
    const WriteCall write = WriteAll;
    const int fd = plan.existing.Get();
    int error = 0;
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        error = errno;
    } else if ((error = write(fd, *plan.oldBytes)) == 0 &&
               (::ftruncate(fd, static_cast<off_t>(plan.oldBytes->size())) != 0 || ::fsync(fd) != 0)) {
        error = errno;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        plan.identity = IdentityOf(status);
        plan.identity->hash = HashBytes(*plan.oldBytes);
        plan.identity->hashed = error == 0;
    }
    if (error != 0) {
        plan.fault = "son ancien contenu n'a pas pu être remis (" + FrenchSystemError(error) + ")";
        plan.intact = false;
    }
}

// A save in which some file cannot be written changes none: the set stays as it was, each file with
// its own reason or the name of the one that stopped the save.
FileSetResult NothingWritten(const fs::path& folder, const std::vector<PendingFile>& files,
                             std::vector<Plan>& plans, FileSetResult result) {
    std::string stoppers;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (plans[i].fault) {
            stoppers += (stoppers.empty() ? "" : ", ") + files[i].name;
        }
    }
    const bool several = stoppers.find(", ") != std::string::npos;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Plan& plan = plans[i];
        DiscardAll(plan);
        SavedFile& saved = result.files[i];
        if (plan.fault) {
            saved.fault = plan.fault;
            if (plan.target != folder / files[i].name && !plan.target.empty()) {
                *saved.fault = "lien vers " + plan.target.string() + " : " + *saved.fault;
            }
        } else {
            saved.fault = "rien n'a été enregistré, car " + stoppers +
                          (several ? " ne peuvent pas l'être" : " ne peut pas l'être") +
                          " (les fichiers du livre sont enregistrés tous ensemble ou pas du tout)";
        }
        saved.intact = plan.intact;
        saved.identity = plan.identity;
    }
    return result;
}

} // namespace

FileSetResult SaveFileSet(const fs::path& folder, const std::vector<PendingFile>& files,
                          const ConfirmOverwrite& confirm, const SaveSeams& seams) {
    FileSetResult result;
    result.files.resize(files.size());
    std::vector<Plan> plans;
    // What each changed file was when the user agreed to replace it: asked again only if it changes
    // once more before it is replaced.
    std::vector<std::optional<FileIdentity>> accepted(files.size());
    bool ready = false;
    for (int round = 0; round < 3 && !ready; ++round) {
        plans.clear();
        for (const PendingFile& file : files) {
            plans.push_back(Prepare(folder, file));
        }
        bool refused = false;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const Plan& plan = plans[i];
            if (plan.fault || !files[i].expected || (accepted[i] && accepted[i]->SameStatus(plan.found)) ||
                !NeedsConfirmation(*files[i].expected, plan)) {
                continue;
            }
            if (!confirm) {
                refused = true;
                result.files[i].fault =
                    "le fichier a été modifié par un autre programme depuis son ouverture : "
                    "rien n'a été enregistré";
                continue;
            }
            if (!confirm(files[i].name)) {
                result.abandoned = true;
                return result;
            }
            accepted[i] = plan.found;
        }
        if (refused) {
            return Abandoned(std::move(result));
        }
        if (AnyFault(plans)) {
            return NothingWritten(folder, files, plans, std::move(result));
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            Stage(folder, files[i], plans[i], seams);
        }
        if (AnyFault(plans)) {
            return NothingWritten(folder, files, plans, std::move(result));
        }
        // A last look just before the first rename: a file that another save replaced meanwhile (while
        // the question waited, or while this one wrote) starts the checks again.
        ready = std::none_of(plans.begin(), plans.end(), [](const Plan& plan) { return ChangedSince(plan); });
        if (!ready) {
            for (Plan& plan : plans) {
                DiscardAll(plan);
            }
        }
    }
    if (!ready) {
        for (SavedFile& saved : result.files) {
            saved.fault =
                "le fichier n'a pas cessé de changer pendant l'enregistrement : rien n'a été enregistré";
        }
        return Abandoned(std::move(result));
    }

    // The journal lets the next start finish a save that a crash stops among the changes below.
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Plan& plan = plans[i];
        if (!plan.inPlace) {
            entries.push_back({files[i].name, plan.temporary.path, {}, plan.target});
        } else if (plan.newCopy.file.IsOpen()) {
            entries.push_back({files[i].name, plan.newCopy.path, plan.oldCopy.path, plan.target});
        }
    }
    TemporaryFile journal;
    const bool anyInPlace = std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.inPlace; });
    const bool outside =
        std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.copiesOutside; });
    const JournalPlace place =
        outside ? OutsideJournal(folder, true).value_or(BookJournal(folder)) : BookJournal(folder);
    if (entries.size() > 1 || (anyInPlace && !entries.empty())) {
        const int error = WriteSaveJournal(place, entries, seams.suffix, journal);
        if (error != 0 && error != EACCES && error != EPERM && error != EROFS && error != EINVAL) {
            const std::string fault =
                error == EEXIST ? std::string("un autre enregistrement de ce livre est en cours (") +
                                      kSaveJournalFile + " existe) : rien n'a été enregistré"
                                : Reason("impossible d'écrire le journal d'enregistrement " +
                                             std::string(kSaveJournalFile),
                                         error);
            for (Plan& plan : plans) {
                plan.fault = fault;
            }
            return NothingWritten(folder, files, plans, std::move(result));
        }
    }

    // Only now does any file change. The rewrites in place come first: one that fails puts back the old
    // bytes of every one before it, and nothing is renamed.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!plans[i].inPlace) {
            continue;
        }
        Commit(files[i], plans[i], seams);
        if (plans[i].fault) {
            for (std::size_t j = 0; j < i; ++j) {
                if (plans[j].inPlace) {
                    PutBack(plans[j]);
                }
            }
            RemoveSaveJournal(place, journal);
            return NothingWritten(folder, files, plans, std::move(result));
        }
    }
    std::vector<fs::path> renamedIn;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!plans[i].inPlace) {
            Commit(files[i], plans[i], seams);
            if (!plans[i].fault) {
                renamedIn.push_back(FolderOf(plans[i].target));
            }
        }
    }
    std::sort(renamedIn.begin(), renamedIn.end());
    renamedIn.erase(std::unique(renamedIn.begin(), renamedIn.end()), renamedIn.end());
    for (const fs::path& changed : renamedIn) {
        SyncFolder(changed);
    }
    if (journal.file.IsOpen()) {
        RemoveSaveJournal(place, journal);
    }
    for (Plan& plan : plans) {
        Discard(plan.oldCopy);
        Discard(plan.newCopy);
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        Plan& plan = plans[i];
        SavedFile& saved = result.files[i];
        saved.fault = plan.fault;
        if (saved.fault && plan.target != folder / files[i].name) {
            *saved.fault = "lien vers " + plan.target.string() + " : " + *saved.fault;
        }
        saved.intact = plan.intact;
        saved.identity = plan.identity;
        saved.backup = plan.backup;
    }
    return result;
}

std::string ShownInFolder(const fs::path& folder, const fs::path& path) {
    return path.parent_path() == folder ? path.filename().string() : path.string();
}

std::string NextBackupName(const fs::path& folder, const std::string& name) {
    // No backup is made of a file reached through a refused link, nor of another user's file.
    const LinkTarget link = FollowLinks(folder / name);
    struct stat status {};
    if (link.error != 0 || (::stat(link.path.c_str(), &status) == 0 && status.st_uid != ::geteuid())) {
        return {};
    }
    const fs::path free = NextFreeName(folder, name, ".bak");
    return free.empty() ? std::string() : ShownInFolder(folder, free);
}

std::optional<std::string> WriteSingleFile(const fs::path& path, const std::string& bytes) {
    const FileSetResult written =
        SaveFileSet(FolderOf(path), {PendingFile{path.filename().string(), bytes, false, std::nullopt}}, {});
    return written.files.front().fault;
}
