// Plug-in libraries and the interface object each exports. Beside GetInterface every plug-in
// exports GetPluginKind, the name of the interface GetInterface returns: "renderer", "input",
// "sound" or "music". The host asks for the kind first, because an object of one interface
// called as another crashes the program (a sound plug-in under the input plug-in's name): a
// library that names another kind, or none, is not used.
#pragma once

#include "plat/library.h"

#include <string>

class KRenderer;
class KInput;
class KSound;
class KMusic;

// The kind each interface's plug-ins name.
template <typename T>
struct tPluginKind;
template <>
struct tPluginKind<KRenderer> {
    static constexpr const char* name = "renderer";
};
template <>
struct tPluginKind<KInput> {
    static constexpr const char* name = "input";
};
template <>
struct tPluginKind<KSound> {
    static constexpr const char* name = "sound";
};
template <>
struct tPluginKind<KMusic> {
    static constexpr const char* name = "music";
};

// The address of the library's GetInterface, null without one.
FARPROC PluginInterfaceFunction(HMODULE library);

// What the GetInterface of a library already known to be of T's kind returns; null without one.
template <typename T>
T* InterfaceOf(HMODULE library)
{
    FARPROC function = PluginInterfaceFunction(library);
    if (!function)
        return nullptr;
    return reinterpret_cast<T* (*)()>(reinterpret_cast<void (*)()>(function))();
}

// A plug-in library loaded by name, and its interface object.
template <typename T>
struct tPlugin {
    // The library; null when it did not load or is of another kind (it is freed again then).
    HMODULE library = nullptr;
    T* object = nullptr;
    // Why there is no object: the library's file as the user sees it and what is wrong with
    // it ("/.../dxinput.so is missing", "/.../dxinput.so cannot be loaded: libfoo.so.1 is
    // missing"); empty when there is one.
    std::string problem;
};

// Loads the named library when it is a plug-in of `kind`; otherwise null, with the problem.
HMODULE LoadPluginLibrary(const char* name, const char* kind, std::string& problem);
// The problem text of a library of the right kind whose GetInterface is missing or gives null.
std::string NoInterfaceProblem(const char* name, const char* kind);

template <typename T>
tPlugin<T> LoadPlugin(const char* name)
{
    tPlugin<T> plugin;
    plugin.library = LoadPluginLibrary(name, tPluginKind<T>::name, plugin.problem);
    plugin.object = plugin.library ? InterfaceOf<T>(plugin.library) : nullptr;
    if (plugin.library && !plugin.object)
        plugin.problem = NoInterfaceProblem(name, tPluginKind<T>::name);
    return plugin;
}
