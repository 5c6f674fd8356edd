/*
 * Gives a test its own tmpfs over an existing folder and undoes the mount when the object is
 * destroyed. Tmpfs first moves the process into a private mount namespace, then mounts, and hands
 * out an object only if both worked. Failures come back as text in why, built from errno.
 */
#include "tests/fault/MountSandbox.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Enters a private mount namespace once per process, so that no mount is seen outside the test.
bool EnterPrivateNamespace(std::string& why) {
    // The static runs this once and keeps the outcome, so a refusal is repeated to later callers
    // without a new attempt.
    static const std::string fault = [] {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("no private mount namespace (unshare: ") + std::strerror(errno) + ")";
        }
        // A new namespace can inherit shared mounts, which would still pass mounts back to the
        // parent; this cuts that link for the whole tree.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("mounts cannot be made private (") + std::strerror(errno) + ")";
        }
        return std::string();
    }();
    why = fault;
    return fault.empty();
}

std::string SizeOption(std::size_t bytes) {
    return "size=" + std::to_string(bytes) + ",mode=0755";
}

} // namespace

MountSandbox::MountSandbox(std::filesystem::path folder, std::size_t bytes)
    : folder_(std::move(folder)), bytes_(bytes) {}

std::unique_ptr<MountSandbox> MountSandbox::Tmpfs(const std::filesystem::path& folder, std::size_t bytes,
                                                  std::string& why) {
    if (!EnterPrivateNamespace(why)) {
        return nullptr;
    }
    const std::string options = SizeOption(bytes);
    if (::mount("calvora-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why = std::string("tmpfs cannot be mounted (") + std::strerror(errno) + ")";
        return nullptr;
    }
    // Built only after the mount succeeded, so the destructor has one to detach.
    return std::unique_ptr<MountSandbox>(new MountSandbox(folder, bytes));
}

MountSandbox::~MountSandbox() {
    ::umount2(folder_.c_str(), MNT_DETACH);
}

bool MountSandbox::MakeReadOnly(std::string& why) {
    const std::string options = SizeOption(bytes_);
    // Fails with EBUSY while a file there is open for writing.
    if (::mount("calvora-test", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) != 0) {
        why = std::string("the tmpfs cannot be made read-only (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}
