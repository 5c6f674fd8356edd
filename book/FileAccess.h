#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reading and crash-safe replacing of the data files (POSIX calls, errno kept).

// A file's bytes, or why they could not be read.
struct FileBytes {
    // No file of that name (or no such folder): the data file is simply absent.
    bool absent = false;
    // The system's error number when reading failed otherwise; 0 on success.
    int error = 0;
    std::string bytes;
};

// Reads the whole file.
FileBytes ReadWholeFile(const std::filesystem::path& path);

// Writes all of bytes to an open file descriptor; returns 0 or the system's error number. Tests pass
// their own to simulate a full disk or an input-output error.
using WriteCall = std::function<int(int fd, std::string_view bytes)>;
// The system's write, repeated until every byte is written.
int WriteAll(int fd, std::string_view bytes);

// Replaces target with bytes so that an interrupted or failed save never leaves a half-written file:
// writes <target>.tmp in the same folder, syncs it, then renames it over target. When backup is set,
// the file being replaced is first copied there the same way (an absent target needs no copy). The new
// file and the copy keep the permission bits of the file they replace.
// Returns none on success, else a French reason; the temporary file is then removed and target is
// left as it was.
std::optional<std::string> ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                                       const std::optional<std::filesystem::path>& backup,
                                       const WriteCall& write = WriteAll);
