#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Whole-file reading of the data files and what identifies a file on disk (POSIX calls, errno kept).

// Largest data file that is read: a larger one is refused at load and never replaced by a save.
inline constexpr std::uint64_t kMaxDataFileBytes = std::uint64_t{256} << 20;

// The file that a name led to when it was read or written, to tell later whether another program has
// replaced or changed it since.
struct FileIdentity {
    // Whether a file had that name (false: none, the other fields are 0).
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    // Last modification, in nanoseconds since the epoch.
    std::int64_t modifiedNs = 0;
    // A hash of the bytes, when they were known.
    std::size_t hash = 0;
    bool hashed = false;

    // Whether both describe the same file in the same state as far as the system tells (not the hash).
    bool SameStatus(const FileIdentity& other) const {
        return present == other.present && device == other.device && inode == other.inode &&
               size == other.size && modifiedNs == other.modifiedNs;
    }
};

// The identity given by a file's status (no hash).
FileIdentity IdentityOf(const struct stat& status);
// The hash that FileIdentity keeps for these bytes.
std::size_t HashBytes(std::string_view bytes);
// What a file that is not a regular one is, in French ("un dossier", "un tube nommé"...).
std::string KindOfFile(mode_t mode);

// How reading a file went.
enum class ReadOutcome {
    Read,       // bytes holds the whole file
    Absent,     // no file of that name (or no such folder): the data file is simply absent
    Failed,     // the system refused: see error
    NotRegular, // a folder, a named pipe, a device...: not read (see kind)
    TooLarge,   // larger than the limit: not read (see size)
};

// A file's bytes, or why they were not read.
struct FileBytes {
    ReadOutcome outcome = ReadOutcome::Read;
    // The system's error number when Failed.
    int error = 0;
    // What the file is when NotRegular (KindOfFile).
    std::string kind;
    // The file's size when TooLarge.
    std::uint64_t size = 0;
    std::string bytes;
    // The file read, hash included, when Read; present false when Absent.
    FileIdentity identity;
};

// Reads a whole regular file, following symbolic links. It is opened without waiting (a named pipe or
// a device never blocks) and checked before any byte is read: anything but a regular file of at most
// limit bytes is refused.
FileBytes ReadWholeFile(const std::filesystem::path& path, std::uint64_t limit = kMaxDataFileBytes);
// Why a file was not read (anything but Read), in French.
std::string DescribeReadFailure(const FileBytes& file);
// Reads all of an open file from its current offset, at most limit bytes; returns 0, the system's
// error number, or EFBIG when the file holds more.
int ReadAll(int fd, std::string& bytes, std::uint64_t limit = kMaxDataFileBytes);

// Writes all of bytes to an open file descriptor; returns 0 or the system's error number. Tests pass
// their own to simulate a full disk or an input-output error.
using WriteCall = std::function<int(int fd, std::string_view bytes)>;
// The system's write, repeated until every byte is written.
int WriteAll(int fd, std::string_view bytes);
