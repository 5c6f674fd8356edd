#pragma once
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs part of a test in a child process: as another user (tests run as root, whose rights ignore
// permission bits), under a time limit (a read that waits forever fails the test instead of hanging
// it), or to be killed in the middle of a save.

// An ordinary user to run as: its user, group and supplementary groups.
struct TestUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// The user "nobody" of Debian, and an ordinary user id with no account.
inline const TestUser kNobody{65534, 65534, {}};
inline const TestUser kOtherUser{64999, 64999, {}};
// The group "users" of Debian.
inline constexpr gid_t kUsersGroup = 100;

// What a child process did.
struct ChildRun {
    // Why the child could not become the user (the test then skips with this reason); empty otherwise.
    std::string refused;
    // The text the body returned, when it ended normally.
    std::string output;
    // Whether it ended normally (false: killed, timed out).
    bool exited = false;
    // The signal that ended it, if one did (SIGALRM when it ran out of time).
    int signal = 0;
};

// Forks, becomes user when given, and runs body with an alarm after seconds; body's text comes back
// through a pipe. The child never returns into the test.
ChildRun RunInChild(const std::optional<TestUser>& user, unsigned seconds,
                    const std::function<std::string()>& body);
