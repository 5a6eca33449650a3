// AppPath, AppPathW and AppPathString: a name placed in the program folder.
#include "win/AppPath.h"

#include "plat/module.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace {

constexpr size_t PathCapacity = 260;   // result and folder buffers, with the terminator
constexpr size_t NameCapacity = 3000;  // formatted narrow names, with the terminator
constexpr size_t WideNameCapacity = 258;

template <class Char>
bool IsSeparator(Char c)
{
    return c == '\\' || c == '/';
}

// True when the folder (ending in a separator) has a last folder whose name ends in `word`.
template <class Text>
bool LastFolderEndsIn(const Text& folder, const char* word, size_t wordLength)
{
    // The folder must hold the word and its trailing separator: for "C:\App\Release\" (15
    // characters) start is 15 - 1 - 7 = 7, where "Release" begins.
    if (folder.size() < wordLength + 1)
        return false;
    size_t start = folder.size() - 1 - wordLength;
    for (size_t i = 0; i < wordLength; ++i) {
        auto c = folder[start + i];
        // Only ASCII a to z are upper-cased, so the word must be given in upper case.
        if (c >= 'a' && c <= 'z')
            c = static_cast<decltype(c)>(c - 'a' + 'A');
        if (c != static_cast<decltype(c)>(word[i]))
            return false;
    }
    return true;
}

// Removes characters from the end until the last one is a separator (or nothing is left).
template <class Text>
void CutToSeparator(Text& path)
{
    while (!path.empty() && !IsSeparator(path.back()))
        path.pop_back();
}

template <class Text>
Text FolderOf(Text path)
{
    // Release is removed before Debug: "C:\x\Debug\Release\app.exe" gives "C:\x\", but
    // "C:\x\Release\Debug\app.exe" gives "C:\x\Release\".
    CutToSeparator(path);
    if (LastFolderEndsIn(path, "RELEASE", 7)) {
        // Dropping the trailing separator lets the cut reach the separator in front of the last
        // folder.
        path.pop_back();
        CutToSeparator(path);
    }
    if (LastFolderEndsIn(path, "DEBUG", 5)) {
        path.pop_back();
        CutToSeparator(path);
    }
    return path;
}

// Copies at most capacity - 1 characters and always terminates.
template <class Char>
void CopyBounded(Char* target, size_t capacity, const Char* first, const Char* second)
{
    size_t length = 0;
    // The test length + 1 < capacity keeps one place for the terminator.
    for (const Char* part : {first, second})
        for (const Char* c = part; *c && length + 1 < capacity; ++c)
            target[length++] = *c;
    target[length] = 0;
}

const std::string& NarrowFolder()
{
    static std::string folder;
    static bool cached = false;
    // The folder is looked up once and shared by AppPath and AppPathString.
    if (!cached) {
        char module[PathCapacity] = {};
        GetModuleFileNameA(nullptr, module, PathCapacity);
        folder = FolderOf(std::string(module));
        cached = true;
    }
    return folder;
}

}  // namespace

std::string ProgramFolderOf(const std::string& executablePath)
{
    return FolderOf(executablePath);
}

std::wstring ProgramFolderOfW(const std::wstring& executablePath)
{
    return FolderOf(executablePath);
}

char* AppPath(const char* format, ...)
{
    static char name[NameCapacity];
    static char result[PathCapacity];
    static char folder[PathCapacity];
    static bool cached = false;
    // AppPath keeps its own copy of the folder, bounded to 259 characters.
    if (!cached) {
        CopyBounded(folder, PathCapacity, NarrowFolder().c_str(), "");
        cached = true;
    }
    va_list args;
    va_start(args, format);
    // On a null format or a formatting error the name is empty and the result is the folder alone;
    // a longer name is cut at 2999 characters by vsnprintf.
    if (!format || std::vsnprintf(name, NameCapacity, format, args) < 0)
        name[0] = 0;
    va_end(args);
    // The folder is copied first, so a result that does not fit loses the end of the name, never
    // the folder.
    CopyBounded(result, PathCapacity, folder, name);
    return result;
}

wchar_t* AppPathW(const wchar_t* format, ...)
{
    static wchar_t name[WideNameCapacity];
    static wchar_t result[PathCapacity];
    static wchar_t folder[PathCapacity];
    static bool cached = false;
    // The wide form asks for the wide module name itself instead of converting the narrow folder.
    if (!cached) {
        wchar_t module[PathCapacity] = {};
        GetModuleFileNameW(nullptr, module, PathCapacity);
        std::wstring found = FolderOf(std::wstring(module));
        CopyBounded(folder, PathCapacity, found.c_str(), L"");
        cached = true;
    }
    va_list args;
    va_start(args, format);
    if (!format)
        name[0] = 0;
    else if (std::vswprintf(name, WideNameCapacity, format, args) < 0)
        name[WideNameCapacity - 1] = 0;  // cut: keep what was written
    va_end(args);
    CopyBounded(result, PathCapacity, folder, name);
    return result;
}

std::string AppPathString(const char* format, ...)
{
    static char name[NameCapacity];
    va_list args;
    va_start(args, format);
    if (!format || std::vsnprintf(name, NameCapacity, format, args) < 0)
        name[0] = 0;
    va_end(args);
    // Unlike AppPath, the result is not cut to 259 characters; only the name is bounded, by its
    // static buffer.
    return NarrowFolder() + name;
}
