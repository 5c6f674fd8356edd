#pragma once

// What a user set on a file besides its bytes: owner, group, permission bits and extended attributes
// (access control lists are the system.posix_acl_* attributes).

// Gives the file open as to everything of this kind that the file open as from has, and nothing else.
// Returns whether to now has all of it: false when the system refused any part (another owner, a group
// this user is not a member of, an attribute that cannot be set here).
bool CopyAttributes(int from, int to);
