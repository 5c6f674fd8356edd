#include "book/FileAccess.h"

#include "book/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a file descriptor at the end of a scope unless released.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    // Closes now; returns 0 or the system's error number.
    int Close() {
        if (fd_ < 0) {
            return 0;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string Reason(const std::string& step, int error) {
    return step + " : " + FrenchSystemError(error);
}

// Makes a rename in folder durable; a folder that cannot be synced is no reason to fail the save.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The permission bits of an existing regular file, so that its replacement keeps them.
std::optional<mode_t> PermissionsOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<mode_t>(status.st_mode & 07777);
}

// Writes bytes to the temporary file, synced and closed, with the given permission bits when set; on
// failure removes it and gives the reason.
std::optional<std::string> WriteTemporary(const std::filesystem::path& temporary, std::string_view bytes,
                                          const WriteCall& write, std::optional<mode_t> permissions) {
    FileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        // errno is read before the text is built: building it may change errno.
        const int error = errno;
        return Reason("impossible de créer le fichier temporaire " + temporary.filename().string(), error);
    }
    if (permissions) {
        // Best effort: a file that keeps the default permissions is still a good file.
        (void)::fchmod(file.Get(), *permissions);
    }
    std::optional<std::string> fault;
    if (const int error = write(file.Get(), bytes); error != 0) {
        fault = Reason("impossible d'écrire le fichier temporaire " + temporary.filename().string(), error);
    } else if (::fsync(file.Get()) != 0) {
        const int syncError = errno;
        fault = Reason("impossible d'enregistrer sur le disque le fichier temporaire " +
                           temporary.filename().string(),
                       syncError);
    } else if (const int closeError = file.Close(); closeError != 0) {
        fault =
            Reason("impossible de fermer le fichier temporaire " + temporary.filename().string(), closeError);
    }
    if (fault) {
        // Only the file this save created is removed: ::unlink never removes a folder.
        file.Close();
        ::unlink(temporary.c_str());
    }
    return fault;
}

std::filesystem::path TemporaryFor(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

// Renames the written temporary file over target; on failure removes it and gives the reason.
std::optional<std::string> RenameOver(const std::filesystem::path& temporary,
                                      const std::filesystem::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Reason("impossible de remplacer " + target.filename().string(), error);
    }
    SyncFolder(target.parent_path());
    return std::nullopt;
}

// Copies the file that target is about to stop being into backup; an absent target needs no copy.
std::optional<std::string> KeepCopy(const std::filesystem::path& target,
                                    const std::filesystem::path& backup) {
    // The old file is read just before it is replaced, so the copy holds exactly what goes.
    const FileBytes old = ReadWholeFile(target);
    if (old.absent) {
        return std::nullopt;
    }
    std::optional<std::string> fault;
    if (old.error != 0) {
        fault = Reason("impossible de lire l'ancien fichier", old.error);
    } else {
        const std::filesystem::path temporary = TemporaryFor(backup);
        fault = WriteTemporary(temporary, old.bytes, WriteAll, PermissionsOf(target));
        if (!fault) {
            fault = RenameOver(temporary, backup);
        }
    }
    if (fault) {
        return "impossible de garder l'ancien fichier dans " + backup.filename().string() + " (" + *fault +
               ")";
    }
    return std::nullopt;
}

} // namespace

FileBytes ReadWholeFile(const std::filesystem::path& path) {
    FileBytes result;
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        result.error = errno;
        result.absent = result.error == ENOENT;
        if (result.absent) {
            result.error = 0;
        }
        return result;
    }
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = errno;
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return result;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

std::optional<std::string> ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                                       const std::optional<std::filesystem::path>& backup,
                                       const WriteCall& write) {
    const std::filesystem::path temporary = TemporaryFor(target);
    if (auto fault = WriteTemporary(temporary, bytes, write, PermissionsOf(target))) {
        return fault;
    }
    if (backup) {
        if (auto fault = KeepCopy(target, *backup)) {
            ::unlink(temporary.c_str());
            return fault;
        }
    }
    return RenameOver(temporary, target);
}
