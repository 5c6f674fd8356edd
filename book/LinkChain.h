#pragma once
#include <filesystem>

// Where a write to a name ends up when the name is a symbolic link: the file at the end of the chain.

// Most links followed from one name; the system allows as many.
inline constexpr int kMaxLinksFollowed = 40;

// The end of a name's chain of symbolic links, or why it cannot be followed.
struct LinkTarget {
    // The name itself when it is no link (or names nothing), else the path the last link names. That
    // path need not exist: writing creates it.
    std::filesystem::path path;
    // 0, or the system's error number: ELOOP for a loop or too long a chain, EACCES for a link that
    // the system itself would not follow (see FollowLinks).
    int error = 0;
};

// Follows the links from name one by one, a relative link from its own folder. As the system does when
// it protects symbolic links, a link in a folder that everyone may write and whose sticky bit is set
// (such as /tmp) is followed only when it belongs to this user or to the folder's owner: another user
// cannot make a save write where a link of theirs points.
LinkTarget FollowLinks(const std::filesystem::path& name);
