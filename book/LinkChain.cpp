#include "book/LinkChain.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Whether a link may be followed: in a folder that a group or everyone may write, sticky or not, only
// a link of this user is (another member could have planted it to aim a save at any file of theirs).
bool MayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return true;
    }
    return !IsSharedFolder(folder) || linkStatus.st_uid == ::geteuid();
}

} // namespace

bool IsSharedFolder(const struct stat& folder) {
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

LinkTarget FollowLinks(const std::filesystem::path& name) {
    LinkTarget target{name, 0, {}};
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (::lstat(target.path.c_str(), &status) != 0) {
            // A name that leads nowhere is where the file will be created.
            target.error = errno == ENOENT ? 0 : errno;
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            return target;
        }
        if (followed == kMaxLinksFollowed) {
            target.error = ELOOP;
            return target;
        }
        if (!MayFollow(target.path, status)) {
            target.error = EACCES;
            target.refused = target.path;
            return target;
        }
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        while (true) {
            const ssize_t length = ::readlink(target.path.c_str(), text.data(), text.size());
            if (length < 0) {
                target.error = errno;
                return target;
            }
            if (static_cast<std::size_t>(length) < text.size()) {
                text.resize(static_cast<std::size_t>(length));
                break;
            }
            // The link changed since lstat and is longer now.
            text.resize(text.size() * 2);
        }
        const std::filesystem::path next(std::string(text.begin(), text.end()));
        target.path = next.is_absolute() ? next : target.path.parent_path() / next;
    }
}

std::string DescribeRefusedLink(const std::filesystem::path& folder, const std::filesystem::path& link) {
    const std::string shown = link.parent_path() == folder ? link.filename().string() : link.string();
    return "le lien symbolique " + shown +
           " appartient à un autre utilisateur dans un dossier que d'autres peuvent modifier : il n'est "
           "pas suivi";
}
