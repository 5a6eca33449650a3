// Plug-in libraries loaded by name: the kind they name, and in words why one is not used.
#include "app/PluginInterface.h"

#include "plat/error.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

const char* const KINDS[] = {"renderer", "input", "sound", "music"};

// The file a library name opens, as the user sees it: '/' between folders, and the ".so" that
// stands for the ".dll" the program asks for (the platform's rule).
std::string FileShown(const char* name)
{
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    size_t slash = file.rfind('/');
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file + ".so";
    std::string extension = file.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".dll" ? file.substr(0, dot) + ".so" : file;
}

// The kind the library names, when it names one of the known kinds; otherwise null.
const char* KindNamed(HMODULE library)
{
    FARPROC function = library ? GetProcAddress(library, "GetPluginKind") : nullptr;
    if (!function)
        return nullptr;
    const char* named = reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(function))();
    if (!named)
        return nullptr;
    for (const char* kind : KINDS)
        if (std::strcmp(named, kind) == 0)
            return kind;
    return nullptr;
}

// What keeps a library that LoadLibraryA refused from loading, as words after its file's name.
std::string WhyNotLoaded(DWORD error)
{
    char text[512] = "";
    GetLibraryErrorTextA(text, sizeof text);
    switch (error) {
    case ERROR_MOD_NOT_FOUND: return " is missing";
    // Either something else stands in its place (a folder, a named pipe), or a damaged file.
    case ERROR_BAD_EXE_FORMAT:
        return *text ? std::string(" is ") + text + ", not a library" : " is damaged or cut short";
    case ERROR_ACCESS_DENIED: return " cannot be read";
    default: return std::string(" cannot be loaded") + (*text ? std::string(": ") + text : "");
    }
}

// "a renderer plug-in", "an input plug-in".
std::string PluginOf(const char* kind)
{
    return std::string(std::strchr("aeiou", kind[0]) ? "an " : "a ") + kind + " plug-in";
}

}  // namespace

FARPROC PluginInterfaceFunction(HMODULE library)
{
    return library ? GetProcAddress(library, "GetInterface") : nullptr;
}

HMODULE LoadPluginLibrary(const char* name, const char* kind, std::string& problem)
{
    problem.clear();
    if (!name)
        return nullptr;
    HMODULE library = LoadLibraryA(name);
    if (!library) {
        problem = FileShown(name) + WhyNotLoaded(GetLastError());
        return nullptr;
    }
    const char* named = KindNamed(library);
    if (named && std::strcmp(named, kind) == 0)
        return library;
    problem = FileShown(name) + (named ? " is " + PluginOf(named) + ", not " : std::string(" is not ")) +
              PluginOf(kind);
    FreeLibrary(library);
    return nullptr;
}

std::string NoInterfaceProblem(const char* name, const char* kind)
{
    return FileShown(name) + " has no " + kind + " interface";
}
