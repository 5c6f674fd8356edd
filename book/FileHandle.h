#pragma once
#include <cerrno>
#include <unistd.h>
#include <utility>

// An open file descriptor, closed at the end of its scope unless released.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    // The descriptor, or -1.
    int Get() const { return fd_; }
    // Whether a descriptor is held.
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now; returns 0 or the system's error number.
    int Close() {
        if (fd_ < 0) {
            return 0;
        }
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};
