#pragma once
#include <filesystem>
#include <string>
#include <sys/stat.h>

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
    // The link that was not followed because another user owns it in a shared folder; empty otherwise.
    std::filesystem::path refused;
};

// Whether a folder's status lets a group or everyone create and rename entries in it.
bool IsSharedFolder(const struct stat& folder);

// Why a link was refused, in French, naming it as the user knows it from folder.
std::string DescribeRefusedLink(const std::filesystem::path& folder, const std::filesystem::path& link);

// Follows the links from name one by one, a relative link from its own folder. A link in a folder that
// a group or everyone may write (sticky or not, such as /tmp or a folder shared by a group) is followed
// only when it belongs to this user: another user cannot make a save read or write where a link of
// theirs points (EACCES, refused set).
LinkTarget FollowLinks(const std::filesystem::path& name);
