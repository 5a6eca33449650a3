// Dynamic libraries over dlopen.
#include "process/library_model.h"
#include "process/program_path.h"
#include "system/last_error.h"

#include "plat/library.h"
#include "plat/window.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace plat {

namespace {

// "a\b.dll" -> "a/b.so", "a/b" -> "a/b.so"; other extensions stay.
std::string NativeName(const char* name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (!hasExtension)
        return path + ".so";
    if (strcasecmp(path.c_str() + dot, ".dll") == 0)
        return path.substr(0, dot) + ".so";
    return path;
}

// The path itself when it exists; otherwise an entry of its folder that matches ignoring case.
std::string ExistingPath(const std::string& path)
{
    if (access(path.c_str(), F_OK) == 0)
        return path;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return "";
    std::string found;
    while (dirent* entry = readdir(directory)) {
        if (strcasecmp(entry->d_name, leaf.c_str()) == 0) {
            found = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + entry->d_name;
            break;
        }
    }
    closedir(directory);
    return found;
}

// Where to look, in order.
std::vector<std::string> Candidates(const char* name)
{
    std::vector<std::string> candidates;
    std::string native = NativeName(name);
    bool hasFolder = native.find('/') != std::string::npos;
    for (const std::string& form : {native, std::string(name)}) {
        if (form.empty())
            continue;
        if (hasFolder) {
            std::string existing = ExistingPath(form);
            if (!existing.empty())
                candidates.push_back(existing);
        } else {
            std::string local = ExistingPath(ProgramFolder() + form);
            if (!local.empty())
                candidates.push_back(local);
            candidates.push_back(form);  // the loader's own search
        }
    }
    return candidates;
}

}  // namespace

HMODULE FindLoadedModule(const char* name)
{
    if (!name)
        return nullptr;
    for (const std::string& candidate : Candidates(name)) {
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) {
            dlclose(handle);  // NOLOAD counted one more reference
            return static_cast<HMODULE>(handle);
        }
    }
    return nullptr;
}

}  // namespace plat

HMODULE LoadLibraryA(LPCSTR name)
{
    DWORD error = ERROR_MOD_NOT_FOUND;
    if (!name || !*name) {
        plat::SetLastError(error);
        return nullptr;
    }
    for (const std::string& candidate : plat::Candidates(name)) {
        // A file is checked before it is mapped; a bare name is the system loader's to find.
        if (candidate.find('/') != std::string::npos) {
            plat::tLibraryFile file = plat::CheckLibraryFile(candidate);
            if (file == plat::LIBRARY_FILE_MISSING)
                continue;
            if (file != plat::LIBRARY_FILE_COMPLETE) {
                plat::SetLastError(file == plat::LIBRARY_FILE_DAMAGED ? ERROR_BAD_EXE_FORMAT : ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return static_cast<HMODULE>(handle);
        if (candidate.find('/') != std::string::npos)
            error = ERROR_DLL_INIT_FAILED;
    }
    plat::SetLastError(error);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name || (reinterpret_cast<uintptr_t>(name) >> 16) == 0)
        return nullptr;
    void* handle = module;
    if (module == GetModuleHandleA(nullptr))
        handle = dlopen(nullptr, RTLD_NOW);
    void* symbol = dlsym(handle, name);
    if (handle != module)
        dlclose(handle);
    FARPROC result;
    std::memcpy(&result, &symbol, sizeof result);
    return result;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module || module == GetModuleHandleA(nullptr))
        return FALSE;
    return dlclose(module) == 0 ? TRUE : FALSE;
}
