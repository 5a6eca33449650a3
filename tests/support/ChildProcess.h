// Test helper: runs a piece of a test in a forked child process, for what must not touch the
// test process itself (resource limits, being killed midway).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

// Starts body in a child that exits with its result; -1 when no child could be made.
inline pid_t StartChild(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child == 0)
        _exit(body() & 0xFF);
    return child;
}

// The child's result (0-255), or -1 when it did not exit by itself.
inline int WaitForChild(pid_t child)
{
    if (child < 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a child and returns its result (0-255), or -1 when the child did not exit.
inline int RunInChild(const std::function<int()>& body)
{
    return WaitForChild(StartChild(body));
}

// Runs body in a child whose files cannot grow past `bytes`, as on a full disk: writes beyond
// the limit fail with an error instead of a signal.
inline int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& body)
{
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 255;
        return body();
    });
}
