#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

// A small tmpfs mounted over a test folder, inside a mount namespace private to the test process, so
// that tests can make a folder read-only or full whatever the user's rights on the real disk. Needs
// the right to create mount namespaces (root in the test machine); the caller skips otherwise.
class MountSandbox {
public:
    // Mounts a tmpfs of the given size over folder (which must exist); none, with the reason, when
    // this process may not mount.
    static std::unique_ptr<MountSandbox> Tmpfs(const std::filesystem::path& folder, std::size_t bytes,
                                               std::string& why);
    MountSandbox(const MountSandbox&) = delete;
    MountSandbox& operator=(const MountSandbox&) = delete;
    // Unmounts; the files on the tmpfs go with it.
    ~MountSandbox();

    // Remounts the file system read-only; false, with the reason, when refused.
    bool MakeReadOnly(std::string& why);

private:
    MountSandbox(std::filesystem::path folder, std::size_t bytes);
    std::filesystem::path folder_;
    std::size_t bytes_;
};
