/*
 * Moves a save's new bytes through file names and locks that a later start-up can read back.
 * CreateTemporary makes and locks the file, MarkComplete renames it once its writer is done, and
 * Discard drops it. ClearLeftovers goes through the folders after an interruption and decides by
 * name, owner, lock and bytes whether an entry is kept, left alone or removed. The names built
 * here and those ParseTemporaryName accepts must therefore change together.
 */
#include "book/TemporaryFiles.h"

#include "book/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Used both to draw a suffix and to recognise one: a leftover is found only while the two sides
// agree on the length.
constexpr std::size_t kSuffixLength = 6;
constexpr const char* kReady = ".ready";
constexpr int kMaxFreeNames = 10000;

bool IsSuffixCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// lstat looks at a link itself, so a dangling link counts as taken. So does a name whose check
// fails with anything but ENOENT, which keeps callers off a name they could not examine.
bool Exists(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

// A bare file name has an empty parent path, which opendir would refuse; "." names the same
// folder.
fs::path FolderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// What an entry of a folder is when it is a temporary file of a save of base.
struct TemporaryName {
    bool ofBackup = false;
    bool ready = false;
};

// Reads ".<base>[.bak[.<digits>]].<six letters or digits>[.ready]".
bool ParseTemporaryName(const std::string& entry, const std::string& base, TemporaryName& parsed) {
    const std::string start = "." + base;
    if (entry.compare(0, start.size(), start) != 0) {
        return false;
    }
    // For base "a.txt", the entry ".a.txt.bak.2.aB3xY9.ready" leaves ".bak.2.aB3xY9.ready" here.
    // It is then cut from the end: ".ready" goes first, then ".aB3xY9", and ".bak.2" remains for
    // the backup test.
    std::string rest = entry.substr(start.size());
    const std::string ready = kReady;
    parsed.ready =
        rest.size() >= ready.size() && rest.compare(rest.size() - ready.size(), ready.size(), ready) == 0;
    if (parsed.ready) {
        rest.resize(rest.size() - ready.size());
    }
    // The size is tested first because the index is unsigned and would wrap round on a shorter
    // rest.
    if (rest.size() < kSuffixLength + 1 || rest[rest.size() - kSuffixLength - 1] != '.') {
        return false;
    }
    for (std::size_t i = rest.size() - kSuffixLength; i < rest.size(); ++i) {
        if (!IsSuffixCharacter(rest[i])) {
            return false;
        }
    }
    rest.resize(rest.size() - kSuffixLength - 1);
    if (rest.empty()) {
        return true;
    }
    // What remains here may belong to another file whose name merely starts with base: with base
    // "a", ".a.b.aB3xY9" leaves ".b" and is refused, so it is not cleared on behalf of "a".
    if (rest.compare(0, 4, ".bak") != 0) {
        return false;
    }
    parsed.ofBackup = true;
    rest.erase(0, 4);
    if (rest.empty()) {
        return true;
    }
    if (rest.size() < 2 || rest[0] != '.') {
        return false;
    }
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9') {
            return false;
        }
    }
    return true;
}

bool Before(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether a complete temporary file holds a save that never reached target: target is absent, or is
// older and holds other bytes.
bool WorthKeeping(int fd, const struct stat& status, const fs::path& target) {
    struct stat current {};
    if (::stat(target.c_str(), &current) != 0) {
        return errno == ENOENT;
    }
    // Equal times do not count as older: a file stamped at the same instant as target still goes
    // on to the comparison of contents.
    if (Before(status.st_mtim, current.st_mtim)) {
        return false;
    }
    // Different sizes already prove different bytes, so neither file has to be read.
    if (status.st_size != current.st_size) {
        return true;
    }
    std::string bytes;
    // A failed read on either side answers true: without proof that the bytes are equal, the file
    // counts as worth keeping.
    if (ReadAll(fd, bytes) != 0) {
        return true;
    }
    const FileBytes now = ReadWholeFile(target);
    return now.outcome != ReadOutcome::Read || now.bytes != bytes;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

std::string RandomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kSuffixLength] = {};
    std::size_t got = 0;
    // getrandom may be interrupted or give fewer bytes than asked, hence the loop. After any other
    // error the remaining bytes stay zero and become 'a'; CreateTemporary's exclusive open still
    // refuses a name already in use.
    while (got < sizeof random) {
        const ssize_t count = ::getrandom(random + got, sizeof random - got, 0);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        got += static_cast<std::size_t>(count);
    }
    std::string suffix;
    for (const unsigned char byte : random) {
        // sizeof counts the closing null, so the divisor is 62: a byte of 65 gives index 3, the
        // letter 'd'.
        suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    }
    return suffix;
}

int CreateTemporary(const fs::path& folder, const std::string& base, mode_t mode, const NameSuffix& suffix,
                    TemporaryFile& created) {
    // Each taken suffix costs one attempt, and 100 in a row end in EEXIST, so a suffix function
    // that keeps repeating a taken name cannot loop forever. created is filled in only on success.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = folder / ("." + base + "." + (suffix ? suffix() : RandomSuffix()));
        // The name it will take once complete must be free too.
        if (Exists(fs::path(path.string() + kReady))) {
            continue;
        }
        FileHandle file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
        if (!file.IsOpen()) {
            if (errno == EEXIST) {
                continue;
            }
            return errno;
        }
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            // Another program's start-up took it for a leftover in the instant since it was made, and
            // removes it. (A file system without locks leaves it unlocked.)
            continue;
        }
        created.file = std::move(file);
        created.path = path;
        return 0;
    }
    return EEXIST;
}

// The lock outlives this rename because flock belongs to the open file, not to its name. path is
// updated with it so that a later Discard removes the new name; on failure it still holds the old
// one.
int MarkComplete(TemporaryFile& temporary) {
    const fs::path ready(temporary.path.string() + kReady);
    if (const int error = RenameNoReplace(temporary.path, ready); error != 0) {
        return error;
    }
    temporary.path = ready;
    return 0;
}

// The name is removed before the file is closed, so the lock still covers it until then. With path
// cleared, a second call unlinks nothing.
void Discard(TemporaryFile& temporary) {
    if (!temporary.path.empty()) {
        // Only the file this save created goes: unlink never removes a folder or follows a link.
        ::unlink(temporary.path.c_str());
        temporary.path.clear();
    }
    temporary.file.Close();
}

int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // These two errors mean that the flag or the call itself is not supported. Any other, EEXIST
    // included, is the real answer, and no fallback is tried.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without that rename: a hard link never replaces anything either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    // Nor hard links: check, then rename.
    if (Exists(to)) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

fs::path NumberedName(const fs::path& folder, const std::string& base, const std::string& extension,
                      int number) {
    std::string name = base + extension;
    if (number > 0) {
        name += '.';
        name += std::to_string(number);
    }
    return folder / name;
}

} // namespace

// With "a.txt.bak" and "a.txt.bak.1" taken, numbers 0 and 1 give EEXIST and number 2 yields
// "a.txt.bak.2". Any other error ends the search at once, and taken is then left unchanged.
int RenameToFreeName(const fs::path& from, const fs::path& folder, const std::string& base,
                     const std::string& extension, fs::path& taken) {
    for (int number = 0; number < kMaxFreeNames; ++number) {
        const fs::path name = NumberedName(folder, base, extension, number);
        const int error = RenameNoReplace(from, name);
        if (error == 0) {
            taken = name;
            return 0;
        }
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

// This only looks and reserves nothing, so the answer can be out of date by the time it is used.
fs::path NextFreeName(const fs::path& folder, const std::string& base, const std::string& extension) {
    for (int number = 0; number < kMaxFreeNames; ++number) {
        const fs::path name = NumberedName(folder, base, extension, number);
        if (!Exists(name)) {
            return name;
        }
    }
    return {};
}

Leftovers ClearLeftovers(const fs::path& folder, const std::string& name, const fs::path& target) {
    Leftovers found;
    std::vector<std::pair<fs::path, std::string>> places = {{folder, name}};
    const fs::path targetFolder = FolderOf(target);
    const std::string targetBase = target.filename().string();
    // When name is a link, temporary files may sit beside the link or beside the file it leads to,
    // each under that place's own name. For "book/a.txt" leading to "data/b.txt", "book" is
    // searched with base "a.txt" and "data" with base "b.txt".
    if (targetFolder != folder || targetBase != name) {
        places.emplace_back(targetFolder, targetBase);
    }
    for (const auto& [place, base] : places) {
        const std::unique_ptr<DIR, FolderCloser> listing(::opendir(place.c_str()));
        if (!listing) {
            continue;
        }
        // Names are gathered before any entry is renamed or removed, since POSIX leaves open
        // whether readdir shows entries that change during a listing.
        std::vector<std::pair<std::string, TemporaryName>> entries;
        while (const dirent* entry = ::readdir(listing.get())) {
            TemporaryName parsed;
            if (ParseTemporaryName(entry->d_name, base, parsed)) {
                entries.emplace_back(entry->d_name, parsed);
            }
        }
        for (const auto& [entry, parsed] : entries) {
            const fs::path path = place / entry;
            // Links, other odd entries and files of other users are nothing this user's saves made: left
            // alone, and named.
            struct stat status {};
            if (::lstat(path.c_str(), &status) != 0) {
                continue;
            }
            if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
                found.foreign.push_back(path);
                continue;
            }
            // The entry may have been replaced since lstat, so type and owner are checked again on
            // the opened file itself. O_NONBLOCK keeps a pipe found under that name from stalling
            // the start-up.
            FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
                status.st_uid != ::geteuid()) {
                continue;
            }
            // Once taken here, the lock stays held through the rename or removal below.
            if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
                continue;
            }
            // Without ".ready" the bytes may be cut short, and a backup's temporary file is not a
            // candidate for recovery, so neither reaches the comparison.
            if (parsed.ready && !parsed.ofBackup && WorthKeeping(file.Get(), status, target)) {
                fs::path kept;
                if (RenameToFreeName(path, place, base, ".recovered", kept) == 0) {
                    found.recovered.push_back(kept);
                    continue;
                }
            }
            ::unlink(path.c_str());
        }
    }
    return found;
}
