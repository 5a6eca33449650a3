// Processes and threads: identities, and starting programs. A program is started directly,
// without a shell: the command line is split into arguments by the usual rules (blanks
// separate, double quotes group, backslashes escape a quote), so quotes, blanks, ';', '$' and
// the like reach the program exactly as given.
#pragma once

#include "plat/types.h"

#define STILL_ACTIVE 259
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define STARTF_USESHOWWINDOW 0x00000001

struct SECURITY_ATTRIBUTES;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// The program's command line as one text: its arguments, program first, joined by blanks; an
// argument that is empty or holds a blank stands in double quotes.
QV_EXPORT LPSTR GetCommandLineA();

QV_EXPORT DWORD GetCurrentProcessId();
QV_EXPORT DWORD GetCurrentThreadId();

// applicationName is the program's path (backslashes allowed, ".exe" may be left off on disk);
// without it the first argument names the program, looked up on the PATH. A new process
// group is made for CREATE_NEW_PROCESS_GROUP; the environment is always inherited. Both
// handles of the result are closed with CloseHandle.
QV_EXPORT BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES* processSecurity,
                              SECURITY_ATTRIBUTES* threadSecurity, BOOL inheritHandles, DWORD flags, LPVOID environment,
                              LPCSTR currentDirectory, STARTUPINFOA* startup, PROCESS_INFORMATION* information);
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000

// A handle on the running process of that id, for GetExitCodeProcess and CloseHandle; null
// (ERROR_INVALID_PARAMETER) when no process has the id. The access and inherit arguments are
// accepted and ignored.
QV_EXPORT HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// STILL_ACTIVE while the process runs; then its exit status (128 + signal number when killed),
// or 0 for a process that was opened by id rather than started here.
QV_EXPORT BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT before, WAIT_FAILED for other handles.
QV_EXPORT DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
