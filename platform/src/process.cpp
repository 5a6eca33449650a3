// Processes and threads over POSIX.
#include "plat/process.h"

#include <sys/syscall.h>
#include <unistd.h>

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId()
{
    // Each thread takes its own kernel thread id once, by system call, and keeps it for later
    // calls.
    static thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}
