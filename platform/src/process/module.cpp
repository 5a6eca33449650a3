// The program's path from /proc/self/exe, or the path set by a test, and its folder: the one
// rule behind GetModuleFileNameA, LoadLibraryA's search and so AppPath.
#include "process/program_path.h"

#include "plat/module.h"
#include "plat/testhooks_files.h"
#include "plat/window.h"

#include <mutex>
#include <string>
#include <unistd.h>

namespace plat {

namespace {

// Shared by ProgramPath and the test hook, under the one lock.
struct ProgramPathState {
    std::mutex lock;
    bool overridden = false;
    std::string path;
};

ProgramPathState& State()
{
    static ProgramPathState* state = new ProgramPathState;  // immortal, usable from exit-time code
    return *state;
}

}  // namespace

std::string ProgramPath()
{
    ProgramPathState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Only the override needs the lock; reading the link touches no shared state.
        if (state.overridden)
            return state.path;
    }
    std::string path(4096, '\0');
    // readlink writes no terminator and returns the byte count, which the resize below keeps.
    ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
    // On failure the path is empty, and ProgramFolder then answers "./".
    if (length <= 0)
        return std::string();
    path.resize(static_cast<size_t>(length));
    return path;
}

std::string ProgramFolder()
{
    std::string folder = ProgramPath();
    size_t slash = folder.rfind('/');
    // Keeps the trailing slash so a leaf can be appended: "/opt/app/run" gives "/opt/app/"; a path
    // without a slash gives "./".
    return slash == std::string::npos ? "./" : folder.substr(0, slash + 1);
}

namespace {

bool IsProgramModule(HMODULE module)
{
    // Null and the program's own handle both name the program; any other module gets 0 from the
    // callers.
    return module == nullptr || module == GetModuleHandleA(nullptr);
}

}  // namespace

}  // namespace plat

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0 || !plat::IsProgramModule(module))
        return 0;
    std::string path = plat::ProgramPath();
    DWORD length = static_cast<DWORD>(path.size());
    // Truncates to fit the terminator: path "/a/b" with size 4 copies "/a/" and returns 4, equal
    // to size, signalling truncation; size 5 copies it all and returns 4.
    DWORD copied = length < size ? length : size - 1;
    path.copy(buffer, copied);
    buffer[copied] = 0;
    return length < size ? length : size;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0 || !plat::IsProgramModule(module))
        return 0;
    std::string path = plat::ProgramPath();
    DWORD length = static_cast<DWORD>(path.size());
    DWORD copied = length < size ? length : size - 1;
    for (DWORD i = 0; i < copied; ++i)
        buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(path[i]));
    buffer[copied] = 0;
    return length < size ? length : size;
}

namespace plat::test {

void SetProgramPath(const char* path)
{
    plat::ProgramPathState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    // A null path drops the override, and readlink is used again.
    state.overridden = path != nullptr;
    state.path = path ? path : "";
}

}  // namespace plat::test
