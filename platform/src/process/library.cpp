// Dynamic libraries over dlopen.
#include "process/library_model.h"
#include "process/program_path.h"
#include "system/last_error.h"

#include "plat/library.h"
#include "plat/window.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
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

// Why the calling thread's last LoadLibraryA failed, beyond its last error.
thread_local std::string lastProblem;

// A symbol as its source names it ("tinyobj::LoadObj(char const*)"); C names stay as they are.
std::string Demangled(const std::string& symbol)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : symbol;
    std::free(readable);
    return name;
}

// The dynamic loader's text on why the library at `path` did not load, in plain words where it
// is one of the usual reasons: a library it needs that is not installed, or a symbol that no
// library defines. Otherwise the loader's own text, less the library's path, which the caller
// shows anyway.
std::string LoaderProblem(const char* text, const std::string& path)
{
    std::string problem = text ? text : "";
    if (problem.compare(0, path.size() + 2, path + ": ") == 0)
        problem.erase(0, path.size() + 2);

    const std::string notFound = ": cannot open shared object file: No such file or directory";
    if (problem.size() > notFound.size() &&
        problem.compare(problem.size() - notFound.size(), notFound.size(), notFound) == 0)
        return problem.substr(0, problem.size() - notFound.size()) + " is missing";

    // "[<needing library>: ]undefined symbol: <name>[, version <version>]"
    const std::string undefined = "undefined symbol: ";
    size_t at = problem.find(undefined);
    if (at == 0 || (at != std::string::npos && at >= 2 && problem.compare(at - 2, 2, ": ") == 0)) {
        std::string symbol = problem.substr(at + undefined.size());
        std::string version;
        size_t comma = symbol.find(", version ");
        if (comma != std::string::npos) {
            version = " (version " + symbol.substr(comma + 10) + ")";
            symbol.erase(comma);
        }
        std::string needer = at == 0 ? "" : ", which " + problem.substr(0, at - 2) + " needs,";
        return "the symbol " + Demangled(symbol) + version + needer + " is undefined";
    }
    return problem;
}

}  // namespace

HMODULE FindLoadedModule(const char* name)
{
    if (!name)
        return nullptr;
    for (const std::string& candidate : Candidates(name)) {
        // The loader opens a file it has not loaded under that name, and a named pipe would
        // hold it; what is no regular file was never loaded.
        if (candidate.find('/') != std::string::npos && OtherKindOfFile(CheckLibraryFile(candidate)))
            continue;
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
    plat::lastProblem.clear();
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
            if (const char* kind = plat::OtherKindOfFile(file)) {
                plat::lastProblem = kind;
                plat::SetLastError(ERROR_BAD_EXE_FORMAT);
                return nullptr;
            }
            if (file != plat::LIBRARY_FILE_COMPLETE) {
                plat::SetLastError(file == plat::LIBRARY_FILE_DAMAGED ? ERROR_BAD_EXE_FORMAT : ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            plat::lastProblem.clear();
            return static_cast<HMODULE>(handle);
        }
        const char* loaderText = dlerror();
        if (candidate.find('/') != std::string::npos) {
            error = ERROR_DLL_INIT_FAILED;
            plat::lastProblem = plat::LoaderProblem(loaderText, candidate);
        }
    }
    plat::SetLastError(error);
    return nullptr;
}

DWORD GetLibraryErrorTextA(LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    const std::string& problem = plat::lastProblem;
    DWORD length = static_cast<DWORD>(problem.size());
    DWORD copied = length < size ? length : size - 1;
    problem.copy(buffer, copied);
    buffer[copied] = 0;
    return length < size ? length : size;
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
