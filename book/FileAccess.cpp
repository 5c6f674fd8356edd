/*
 * Reads and writes whole files through POSIX calls, handing back errno values instead of throwing
 * on a system failure. A read opens the path, checks the opened file's type and size, takes in its
 * bytes, then records the identity and hash that a later comparison needs. An outcome other than
 * success can be turned into a French reason. The functions share no state.
 */
#include "book/FileAccess.h"

#include "book/FileHandle.h"
#include "book/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileIdentity IdentityOf(const struct stat& status) {
    FileIdentity identity;
    identity.present = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::int64_t>(status.st_size);
    // Seconds and nanoseconds make one number: 2 s and 5 ns give 2'000'000'005.
    identity.modifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return identity;
}

// std::hash promises equal results for equal bytes only within one run of the program, so the
// value is for comparing in memory, not for storing.
std::size_t HashBytes(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// A regular file would fall through to the last answer, so callers test S_ISREG first.
std::string KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "un dossier";
    }
    if (S_ISFIFO(mode)) {
        return "un tube nommé";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "un périphérique";
    }
    if (S_ISSOCK(mode)) {
        return "une prise réseau (socket)";
    }
    if (S_ISLNK(mode)) {
        return "un lien symbolique";
    }
    return "un fichier spécial";
}

// Appends after what bytes already holds. The string is cut back to the bytes really received on
// every way out, errors included.
int ReadAll(int fd, std::string& bytes, std::uint64_t limit) {
    std::size_t used = bytes.size();
    while (true) {
        // Keeps at least 64 KiB of room, so a count of 0 from read can only mean the end of the
        // file, not an empty request.
        if (bytes.size() - used < 65536) {
            bytes.resize(used + 65536);
        }
        const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved before the resize, which could change errno.
            const int error = errno;
            bytes.resize(used);
            return error;
        }
        used += static_cast<std::size_t>(count);
        // Tested after counting, so a file of exactly limit bytes passes: with a limit of 10, the
        // 11th byte gives EFBIG.
        if (used > limit) {
            // The file grew past the limit while it was read.
            bytes.resize(used);
            return EFBIG;
        }
    }
    bytes.resize(used);
    return 0;
}

FileBytes ReadWholeFile(const std::filesystem::path& path, std::uint64_t limit) {
    FileBytes result;
    // O_NONBLOCK: opening a named pipe with no writer, or a device, must not wait.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) {
        result.error = errno;
        // A missing file is a normal outcome, not a failure, so its error number is cleared again
        // below.
        result.outcome = result.error == ENOENT ? ReadOutcome::Absent : ReadOutcome::Failed;
        if (result.outcome == ReadOutcome::Absent) {
            result.error = 0;
        }
        return result;
    }
    struct stat status {};
    // Asks about the open descriptor, not the path: the file checked is the one read, even if the
    // name is given to another file meanwhile.
    if (::fstat(file.Get(), &status) != 0) {
        result.error = errno;
        result.outcome = ReadOutcome::Failed;
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.outcome = ReadOutcome::NotRegular;
        result.kind = KindOfFile(status.st_mode);
        return result;
    }
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
        result.outcome = ReadOutcome::TooLarge;
        result.size = static_cast<std::uint64_t>(status.st_size);
        return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    if (const int error = ReadAll(file.Get(), result.bytes, limit); error != 0) {
        result.bytes.clear();
        if (error == EFBIG) {
            result.outcome = ReadOutcome::TooLarge;
            // Reading stopped early, so the real size is unknown; limit + 1 only says that it is
            // over the limit.
            result.size = limit + 1;
        } else {
            result.outcome = ReadOutcome::Failed;
            result.error = error;
        }
        return result;
    }
    // The status after the read describes the bytes read, should the file have changed meanwhile.
    if (::fstat(file.Get(), &status) == 0) {
        result.identity = IdentityOf(status);
    }
    result.identity.hash = HashBytes(result.bytes);
    result.identity.hashed = true;
    // The outcome was not touched on this path and keeps its default, Read.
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
        // write may take only part of the bytes: if 4 of 10 are written, the loop goes on with the
        // other 6. Empty input returns 0 without any call.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

std::string DescribeReadFailure(const FileBytes& file) {
    switch (file.outcome) {
    case ReadOutcome::Absent:
        return "le fichier n'existe pas";
    case ReadOutcome::NotRegular:
        return "ce n'est pas un fichier ordinaire (c'est " + file.kind + ")";
    case ReadOutcome::TooLarge:
        // Shifting right by 20 turns bytes into Mio: 256 here.
        return "le fichier fait plus de " + std::to_string(kMaxDataFileBytes >> 20) + " Mio";
    case ReadOutcome::Failed:
    case ReadOutcome::Read:
        break;
    }
    return FrenchSystemError(file.error);
}
