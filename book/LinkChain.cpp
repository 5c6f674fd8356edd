/*
 * Walks a chain of symbolic links one hop at a time with lstat and readlink, so that each link can
 * be judged before it is followed. FollowLinks keeps its position in target.path and stops at the
 * first name that is no link, or at an error; the path then stays at the name where the walk
 * stopped. FolderOf and MayFollow examine the folder that holds the link.
 */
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

// Whether the system's protection of links in shared sticky folders allows following this one.
bool MayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return true;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == folder.st_uid;
}

} // namespace

LinkTarget FollowLinks(const std::filesystem::path& name) {
    LinkTarget target{name, 0};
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
        // Tested only once the name is known to be a link: a chain of exactly 40 links ending in a
        // file succeeds, and a 41st link gives ELOOP.
        if (followed == kMaxLinksFollowed) {
            target.error = ELOOP;
            return target;
        }
        if (!MayFollow(target.path, status)) {
            target.error = EACCES;
            return target;
        }
        // st_size is the length of the link's text, but some file systems report 0, hence 255.
        // readlink cuts long text silently, so the extra byte matters: only a length below the
        // buffer's size proves that the whole text was read.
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
        // A link /x/a whose text is "b" leads to /x/b.
        target.path = next.is_absolute() ? next : target.path.parent_path() / next;
    }
}
