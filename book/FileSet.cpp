#include "book/FileSet.h"

#include "book/FileAttributes.h"
#include "book/FileHandle.h"
#include "book/LinkChain.h"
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
};

Plan Prepare(const fs::path& folder, const PendingFile& file) {
    Plan plan;
    const LinkTarget link = FollowLinks(folder / file.name);
    plan.target = link.path;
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

// Copies the old bytes to the next free backup name of the file, which is never one that exists.
std::optional<std::string> MakeBackup(const fs::path& folder, const PendingFile& file, Plan& plan,
                                      const SaveSeams& seams) {
    struct stat old {};
    ::fstat(plan.existing.Get(), &old);
    TemporaryFile copy;
    fs::path copyFolder;
    int from = 0;
    std::optional<std::string> fault;
    for (int attempt = 0; attempt < 100 && !fault; ++attempt) {
        FreeName free;
        if (!NextFreeName(folder / file.name, ".bak", from, free)) {
            fault = "aucun nom de copie n'est libre";
            break;
        }
        if (!copy.file.IsOpen() || FolderOf(free.target) != copyFolder) {
            Discard(copy);
            copyFolder = FolderOf(free.target);
            if (const int error =
                    CreateTemporary(copyFolder, free.target.filename().string(), 0600, seams.suffix, copy);
                error != 0) {
                fault = Reason("impossible de créer la copie", error);
                break;
            }
            // Best effort: a copy that keeps the default group is still a good copy.
            (void)::fchown(copy.file.Get(), static_cast<uid_t>(-1), old.st_gid);
            if (const int error = WriteAll(copy.file.Get(), *plan.oldBytes); error != 0) {
                fault = Reason("impossible d'écrire la copie", error);
            } else if (::fchmod(copy.file.Get(), old.st_mode & 0777) != 0 || ::fsync(copy.file.Get()) != 0) {
                fault = LastReason("impossible d'enregistrer la copie sur le disque");
            }
            if (fault) {
                break;
            }
        }
        const int error = RenameNoReplace(copy.path, free.target);
        if (error == 0) {
            copy.path.clear();
            // Durable before the file it copies is replaced.
            SyncFolder(copyFolder);
            plan.backup = ShownInFolder(folder, free.name);
            return std::nullopt;
        }
        if (error != EEXIST) {
            fault = Reason("impossible de nommer la copie " + ShownInFolder(folder, free.name), error);
        }
        // Taken since it was found free: the next one.
        from = free.number + 1;
    }
    Discard(copy);
    return "impossible de garder l'ancien fichier dans une copie (" + fault.value_or("aucun nom libre") + ")";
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
    if (!plan.fault && plan.existing.IsOpen() && file.keepBackup) {
        plan.fault = MakeBackup(folder, file, plan, seams);
    }
    if (plan.fault) {
        Discard(plan.temporary);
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
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!plans[i].fault) {
                Stage(folder, files[i], plans[i], seams);
            }
        }
        // A last look just before the first rename: a file that another save replaced meanwhile (while
        // the question waited, or while this one wrote) starts the checks again.
        ready = std::none_of(plans.begin(), plans.end(),
                             [](const Plan& plan) { return !plan.fault && ChangedSince(plan); });
        if (!ready) {
            for (Plan& plan : plans) {
                Discard(plan.temporary);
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

    // Only now does any file change: the renames follow one another with nothing in between.
    std::vector<fs::path> renamedIn;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!plans[i].fault) {
            Commit(files[i], plans[i], seams);
            if (!plans[i].fault && !plans[i].inPlace) {
                renamedIn.push_back(FolderOf(plans[i].target));
            }
        }
    }
    std::sort(renamedIn.begin(), renamedIn.end());
    renamedIn.erase(std::unique(renamedIn.begin(), renamedIn.end()), renamedIn.end());
    for (const fs::path& changed : renamedIn) {
        SyncFolder(changed);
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
    FreeName free;
    if (!NextFreeName(folder / name, ".bak", 0, free)) {
        return {};
    }
    return ShownInFolder(folder, free.name);
}

std::optional<std::string> WriteSingleFile(const fs::path& path, const std::string& bytes) {
    const FileSetResult written =
        SaveFileSet(FolderOf(path), {PendingFile{path.filename().string(), bytes, false, std::nullopt}}, {});
    return written.files.front().fault;
}
