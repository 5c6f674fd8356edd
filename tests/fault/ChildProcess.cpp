/*
 * Runs a function in a forked child and brings its text back through a pipe. The child may first
 * take on another user's identity, then works under an alarm and sends one message whose first
 * byte is a tag: "R" for a refused identity, "O" for the body's output. The parent reads to the
 * end of the pipe, then reaps the child, and builds the ChildRun from the tag and the wait status.
 */
#include "tests/fault/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Loops because write may take only part of the text. It runs in the child alone: a failure ends
// that process with status 4, which the parent sees as exited being false.
void WriteAllOrDie(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ::_exit(4);
        }
        done += static_cast<std::size_t>(count);
    }
}

// Becomes the user for good: groups first, while the process may still change them.
std::string BecomeUser(const TestUser& user) {
    if (::setgroups(user.groups.size(), user.groups.data()) != 0) {
        return std::string("setgroups: ") + std::strerror(errno);
    }
    // The group must change before the user, because giving up root's user id also gives up the
    // right to change groups. Setting the real, effective and saved ids together leaves no way
    // back.
    if (::setresgid(user.gid, user.gid, user.gid) != 0) {
        return std::string("setresgid: ") + std::strerror(errno);
    }
    if (::setresuid(user.uid, user.uid, user.uid) != 0) {
        return std::string("setresuid: ") + std::strerror(errno);
    }
    return {};
}

} // namespace

ChildRun RunInChild(const std::optional<TestUser>& user, unsigned seconds,
                    const std::function<std::string()>& body) {
    ChildRun run;
    int channel[2];
    if (::pipe(channel) != 0) {
        run.refused = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    // The child works on a copy of the parent's memory, so anything body changes through captured
    // references is lost to the test. Only the returned text and changes outside memory, such as
    // files, come back.
    const pid_t child = ::fork();
    if (child < 0) {
        run.refused = std::string("fork: ") + std::strerror(errno);
        ::close(channel[0]);
        ::close(channel[1]);
        return run;
    }
    if (child == 0) {
        ::close(channel[0]);
        if (user) {
            if (const std::string refused = BecomeUser(*user); !refused.empty()) {
                WriteAllOrDie(channel[1], "R" + refused);
                ::_exit(3);
            }
        }
        ::alarm(seconds);
        std::string output;
        try {
            output = body();
        } catch (const std::exception& e) {
            // The child still exits with 0 after an exception, so exited is true and only this
            // text tells of it.
            output = std::string("exception: ") + e.what();
        }
        WriteAllOrDie(channel[1], "O" + output);
        // No exit handlers, no leak check: the parent's objects are not the child's to clean up.
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string received;
    char buffer[4096];
    // Drains the pipe before waiting: a child whose output exceeds the pipe's capacity would block
    // in write while the parent blocked in waitpid. The end is seen only because the parent has
    // closed its own writing end.
    while (true) {
        const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!received.empty() && received[0] == 'R') {
        run.refused = received.substr(1);
        return run;
    }
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // A child killed before it wrote, by the alarm for example, leaves nothing here, and output
    // stays empty.
    if (!received.empty()) {
        run.output = received.substr(1);
    }
    return run;
}
