// Test helper: runs a piece of a test in a forked child process, for what must not touch the
// test process itself (resource limits, being killed midway, another user, calls that fail).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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

// The user and group nobody, whom tests run as to meet the permissions the superuser passes by.
const uid_t kNobody = 65534;

// Makes the calling process the user nobody when it is root, for a child only; a process of
// another user stays that user. False when the user could not be changed.
inline bool BecomeNobody()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

// Runs body in a child as the user nobody (when the tests run as root; as the user itself
// otherwise) and returns its result, 254 when the child could not change its user.
inline int RunAsNobody(const std::function<int()>& body)
{
    return RunInChild([&] { return BecomeNobody() ? body() : 254; });
}

// Runs body in a child in which every change of a file's mode (fchmod, fchmodat) fails with
// EPERM, as on a file system that keeps no modes; 253 when the filter could not be set.
inline int RunWithFailingModeChanges(const std::function<int()>& body)
{
    return RunInChild([&] {
#if defined(__x86_64__)
        const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        const unsigned arch = AUDIT_ARCH_AARCH64;
#else
        return 253;
#endif
        struct sock_filter program[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 1, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        struct sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
            return 253;
        return body();
    });
}

// Runs body in a child (as the user nobody when asNobody, as RunAsNobody does) and returns the
// number it reports, or `lost` when the child reported none.
inline uint32_t ReportFromChild(bool asNobody, const std::function<uint32_t()>& body, uint32_t lost = 0xFFFFFFFFu)
{
    int channel[2];
    if (pipe(channel) != 0)
        return lost;
    auto child = [&] {
        close(channel[0]);
        uint32_t value = body();
        return write(channel[1], &value, sizeof value) == sizeof value ? 0 : 1;
    };
    int status = asNobody ? RunAsNobody(child) : RunInChild(child);
    close(channel[1]);
    uint32_t value = lost;
    if (status != 0 || read(channel[0], &value, sizeof value) != sizeof value)
        value = lost;
    close(channel[0]);
    return value;
}

namespace child_process_detail {

inline bool WriteWhole(const char* path, const std::string& text)
{
    int file = open(path, O_WRONLY | O_CLOEXEC);
    bool written = file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0)
        close(file);
    return written;
}

}  // namespace child_process_detail

// Takes /proc away from the calling process, as some containers and sandboxes have none; for a
// child only. Root unmounts it in a mount namespace of its own; another user, in a user
// namespace that maps it to itself, lays an empty file system over it and then gives up the
// namespace's capabilities, so that it is as unprivileged as before. False when neither can be
// done here (no user namespaces).
inline bool HideProc()
{
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            umount2("/proc", MNT_DETACH) != 0)
            return false;
    } else {
        const std::string user = std::to_string(geteuid()), group = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !child_process_detail::WriteWhole("/proc/self/setgroups", "deny") ||
            !child_process_detail::WriteWhole("/proc/self/uid_map", user + " " + user + " 1") ||
            !child_process_detail::WriteWhole("/proc/self/gid_map", group + " " + group + " 1") ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") != 0)
            return false;
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2] = {};
        if (syscall(SYS_capset, &header, none) != 0)
            return false;
    }
    return access("/proc/self/fd", F_OK) != 0;
}

// Runs body in a child that sees no /proc (HideProc) and returns its result, 252 when /proc
// could not be taken away.
inline int RunWithoutProc(const std::function<int()>& body)
{
    return RunInChild([&] { return HideProc() ? body() : 252; });
}
