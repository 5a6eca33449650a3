// Processes and threads over POSIX: programs are started with posix_spawn, never through a shell.
#include "plat/process.h"

#include "files/file_handles.h"
#include "files/file_names.h"
#include "system/last_error.h"

#include "plat/error.h"
#include "plat/message.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

// Passed to each spawn so children inherit the current environment, including
// SetEnvironmentVariableA's changes.
extern char** environ;

namespace plat {

namespace {

// Children whose handles were closed before they ended: reaped later so none stays a zombie.
std::vector<pid_t>& Orphans()
{
    // Never freed, so ProcessObject destructors that run at exit still find the list.
    static std::vector<pid_t>* orphans = new std::vector<pid_t>;
    return *orphans;
}

void ReapOrphans()
{
    std::vector<pid_t>& orphans = Orphans();
    // Checks without blocking; an entry leaves once its child is collected or is no longer a child
    // of this process, and running ones stay.
    for (auto it = orphans.begin(); it != orphans.end();) {
        int status;
        pid_t done = waitpid(*it, &status, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD))
            it = orphans.erase(it);
        else
            ++it;
    }
}

// A process of that id runs (or has ended and waits for its parent to collect it).
bool Exists(pid_t pid)
{
    // Signal 0 sends nothing and only checks; EPERM means the process exists but may not be
    // signalled.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

struct ProcessObject : KernelObject {
    pid_t pid = 0;
    bool ended = false;
    // Stays STILL_ACTIVE until Poll sees the end.
    DWORD exitCode = STILL_ACTIVE;
    bool child = true;  // started here; a process opened by id is only watched, never reaped

    ~ProcessObject() override
    {
        // A child still running goes on the orphan list, for the next CreateProcessA to collect.
        if (!ended && child)
            Orphans().push_back(pid);
    }

    // Collects the end of the process without blocking (or blocking when asked).
    bool Poll(bool block)
    {
        if (ended)
            return true;
        // waitpid cannot collect what is not a child, so this checks existence each millisecond
        // and reports exit code 0, the real one being unknown.
        if (!child) {
            while (block && Exists(pid)) {
                timespec pause{0, 1000000};
                nanosleep(&pause, nullptr);
            }
            ended = !Exists(pid);
            if (ended)
                exitCode = 0;
            return ended;
        }
        int status = 0;
        pid_t done = waitpid(pid, &status, block ? 0 : WNOHANG);
        if (done == pid) {
            ended = true;
            // exit(3) gives 3; a child ended by signal 9 gives 137, as shells report it.
            if (WIFEXITED(status))
                exitCode = static_cast<DWORD>(WEXITSTATUS(status));
            else if (WIFSIGNALED(status))
                exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
            else
                exitCode = 0;
        } else if (done < 0) {
            // A waitpid error, such as a child already collected elsewhere, counts as ended with
            // code 0.
            ended = true;
            exitCode = 0;
        }
        return ended;
    }
};

// Holds only the process id, which CreateProcessA also hands out as the thread id.
struct ThreadObject : KernelObject {
    pid_t process = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits a command line as programs of the original platform split theirs.
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                // A quote halves the backslashes before it, and an odd count makes the quote
                // literal: three backslashes and a quote give one backslash and a quote, while
                // four give two backslashes and the quote toggles quoting.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    argument += '"';
                    ++i;
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';  // "" inside quotes is one quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                // Backslashes not before a quote are kept as written, so a\b stays a\b.
                argument.append(backslashes, '\\');
                // A blank outside quotes ends the argument; the loop condition then stops.
                if (i < line.size() && (quoted || !IsBlank(line[i])))
                    argument += line[i++];
            }
        }
        // An argument written as "" is kept as an empty argument.
        arguments.push_back(argument);
    }
    return arguments;
}

std::string ProgramPath(const std::string& name)
{
    // Tries the name as given, then without ".exe", so "tool.exe" starts "tool" when only that is
    // executable; otherwise the first path goes on, for the spawn to report.
    std::string path = NativeFileName(name);
    if (access(path.c_str(), X_OK) == 0)
        return path;
    if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0) {
        std::string bare = NativeFileName(name.substr(0, name.size() - 4));
        if (access(bare.c_str(), X_OK) == 0)
            return bare;
    }
    return path;
}

}  // namespace

}  // namespace plat

namespace {

// Both ids are system calls: each is taken once and kept, and taken anew in the child of a
// fork (whose forking thread is its main thread, with the child's own ids).
std::atomic<DWORD> processId{0};
// Per thread; 0 means not taken yet.
thread_local DWORD threadId = 0;

void ForgetIds()
{
    // Runs in the child after a fork: its next calls read its own pid, and the forking thread, the
    // child's only thread, takes its id anew.
    processId.store(0, std::memory_order_relaxed);
    threadId = 0;
}

void WatchForks()
{
    // A function-local static, so the handler is registered once, even when threads race to the
    // first call.
    static const int watching = pthread_atfork(nullptr, nullptr, ForgetIds);
    (void)watching;
}

}  // namespace

DWORD GetCurrentProcessId()
{
    DWORD id = processId.load(std::memory_order_relaxed);
    // Threads racing here each store the same pid, so no lock is needed.
    if (id == 0) {
        WatchForks();
        id = static_cast<DWORD>(getpid());
        processId.store(id, std::memory_order_relaxed);
    }
    return id;
}

DWORD GetCurrentThreadId()
{
    if (threadId == 0) {
        WatchForks();
        threadId = static_cast<DWORD>(syscall(SYS_gettid));
    }
    return threadId;
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD flags, LPVOID, LPCSTR currentDirectory, STARTUPINFOA*, PROCESS_INFORMATION* information)
{
    // Collects closed-handle children before each start, so none stays a zombie.
    plat::ReapOrphans();
    std::vector<std::string> arguments = plat::SplitCommandLine(commandLine ? commandLine : "");
    std::string program;
    bool search = false;
    if (applicationName && *applicationName) {
        program = plat::ProgramPath(applicationName);
    } else if (!arguments.empty()) {
        program = arguments[0];
        // A bare name without a slash or backslash is searched along PATH by posix_spawnp; a named
        // application is never searched.
        search = program.find('/') == std::string::npos && program.find('\\') == std::string::npos;
        if (!search)
            program = plat::ProgramPath(program);
    }
    // No application name and a blank command line leave nothing to start.
    if (program.empty()) {
        plat::SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // With only an application name, the program path becomes argv[0].
    if (arguments.empty())
        arguments.push_back(program);

    std::vector<char*> argv;
    // argv points into the strings of arguments, which outlive the spawn call.
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder = currentDirectory && *currentDirectory ? plat::NativeFileName(currentDirectory) : "";
    // The child changes to the folder before the program starts.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (flags & CREATE_NEW_PROCESS_GROUP) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child lead a new group under its own pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    int result = search ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        // Every spawn error other than ENOENT and EACCES is reported as an invalid parameter.
        plat::SetLastError(result == ENOENT   ? ERROR_FILE_NOT_FOUND
                           : result == EACCES ? ERROR_ACCESS_DENIED
                                              : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* process = new plat::ProcessObject;
    process->pid = pid;
    auto* thread = new plat::ThreadObject;
    thread->process = pid;
    if (information) {
        information->hProcess = plat::AddHandle(process);
        information->hThread = plat::AddHandle(thread);
        information->dwProcessId = static_cast<DWORD>(pid);
        // The child's main thread id equals its pid, so both fields carry pid.
        information->dwThreadId = static_cast<DWORD>(pid);
    } else {
        delete thread;
        delete process;  // still running: reaped later
    }
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    const pid_t pid = static_cast<pid_t>(processId);
    // Refuses 0, ids that do not come back unchanged as a pid, and processes that no longer exist.
    if (processId == 0 || static_cast<DWORD>(pid) != processId || !plat::Exists(pid)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* process = new plat::ProcessObject;
    process->pid = pid;
    // Opened by id, so Poll only watches it and the destructor never lists it as an orphan.
    process->child = false;
    return plat::AddHandle(process);
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode)
{
    auto* process = plat::FindHandleAs<plat::ProcessObject>(handle);
    if (!process || !exitCode) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Does not block, so a running process reports STILL_ACTIVE.
    process->Poll(false);
    *exitCode = process->exitCode;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // Only process handles can be waited on; anything else fails.
    auto* process = plat::FindHandleAs<plat::ProcessObject>(handle);
    if (!process)
        return WAIT_FAILED;
    if (milliseconds == INFINITE)
        return process->Poll(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    // Counts polls rather than clock time, one per millisecond pause, so the timeout is
    // approximate; 0 checks once and returns WAIT_TIMEOUT when the process is still running.
    for (DWORD waited = 0;; ++waited) {
        if (process->Poll(false))
            return WAIT_OBJECT_0;
        if (waited >= milliseconds)
            return WAIT_TIMEOUT;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}
