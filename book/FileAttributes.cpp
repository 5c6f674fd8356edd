#include "book/FileAttributes.h"

#include <cerrno>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The names of a file's extended attributes; none when the system cannot list them. A file system
// without extended attributes has no names.
std::optional<std::vector<std::string>> AttributeNames(int fd) {
    std::vector<char> list;
    while (true) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) {
                return std::vector<std::string>{};
            }
            return std::nullopt;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::string name(list.data() + start);
        start += name.size() + 1;
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

// One attribute's value; none when it cannot be read (or is not there).
std::optional<std::string> AttributeValue(int fd, const std::string& name) {
    while (true) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
}

bool CopyExtendedAttributes(int from, int to) {
    const std::optional<std::vector<std::string>> wanted = AttributeNames(from);
    const std::optional<std::vector<std::string>> present = AttributeNames(to);
    if (!wanted || !present) {
        return false;
    }
    for (const std::string& name : *wanted) {
        const std::optional<std::string> value = AttributeValue(from, name);
        if (!value) {
            return false;
        }
        // A new file may get some already (a security label, a folder's default access list).
        if (AttributeValue(to, name) == value) {
            continue;
        }
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) {
            return false;
        }
    }
    for (const std::string& name : *present) {
        bool kept = false;
        for (const std::string& other : *wanted) {
            kept = kept || other == name;
        }
        if (!kept && ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool CopyAttributes(int from, int to) {
    struct stat source {};
    struct stat copy {};
    if (::fstat(from, &source) != 0 || ::fstat(to, &copy) != 0) {
        return false;
    }
    if (source.st_uid != copy.st_uid || source.st_gid != copy.st_gid) {
        // Only the superuser gives a file to another owner; a user may give it to a group of theirs.
        const uid_t owner = source.st_uid == copy.st_uid ? static_cast<uid_t>(-1) : source.st_uid;
        if (::fchown(to, owner, source.st_gid) != 0) {
            return false;
        }
    }
    // After the owner: changing it clears the set-user-ID and set-group-ID bits.
    if (::fchmod(to, source.st_mode & 07777) != 0) {
        return false;
    }
    if (!CopyExtendedAttributes(from, to)) {
        return false;
    }
    // Checked, not assumed: the system may have dropped a bit (set-group-ID for a group not one's own).
    if (::fstat(to, &copy) != 0) {
        return false;
    }
    return copy.st_uid == source.st_uid && copy.st_gid == source.st_gid &&
           (copy.st_mode & 07777) == (source.st_mode & 07777);
}
