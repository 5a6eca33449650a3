// The program's path from /proc/self/exe, or the path set by a test.
#include "plat/module.h"
#include "plat/testhooks_files.h"
#include "plat/window.h"

#include <mutex>
#include <string>
#include <unistd.h>

namespace plat {

namespace {

struct ProgramPath {
    std::mutex lock;
    bool overridden = false;
    std::string path;
};

ProgramPath& State()
{
    static ProgramPath* state = new ProgramPath;  // immortal, usable from exit-time code
    return *state;
}

std::string ReadProgramPath()
{
    ProgramPath& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.overridden)
            return state.path;
    }
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
    if (length <= 0)
        return std::string();
    path.resize(static_cast<size_t>(length));
    return path;
}

bool IsProgramModule(HMODULE module)
{
    return module == nullptr || module == GetModuleHandleA(nullptr);
}

}  // namespace

}  // namespace plat

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0 || !plat::IsProgramModule(module))
        return 0;
    std::string path = plat::ReadProgramPath();
    DWORD length = static_cast<DWORD>(path.size());
    DWORD copied = length < size ? length : size - 1;
    path.copy(buffer, copied);
    buffer[copied] = 0;
    return length < size ? length : size;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0 || !plat::IsProgramModule(module))
        return 0;
    std::string path = plat::ReadProgramPath();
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
    plat::ProgramPath& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.overridden = path != nullptr;
    state.path = path ? path : "";
}

}  // namespace plat::test
