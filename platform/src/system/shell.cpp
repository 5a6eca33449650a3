// The shell: the component library's start and end, shortcuts as desktop entry files, the
// shell allocator, and a folder dialog that cannot be shown.
#include "plat/shell.h"

#include "files/file_names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Fixed class and interface identifiers, compared with == by CoCreateInstance and QueryInterface
// below.
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// Interfaces the shell's objects answer to that no caller needs to name.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A per-thread count of CoInitialize calls not yet undone. CoCreateInstance fails on any thread
// where it is zero.
thread_local int comUsers = 0;

// Desktop entry values: backslash, line feed, tab and carriage return escaped.
std::string EscapeValue(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Reverses EscapeValue and also reads \s as a space. An unknown escape gives the character after
// the backslash, and a lone trailing backslash is kept as it is. For example, a\tb becomes a, tab,
// b.
std::string UnescapeValue(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        char next = text[++i];
        plain += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    return plain;
}

// An argument of the Exec line, quoted when it needs to be.
std::string ExecQuoted(const std::string& text)
{
    if (!text.empty() && text.find_first_of(" \t\"'\\$`") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Copies at most capacity - 1 bytes and always terminates. With capacity 4, abcdef comes out as
// abc, and the truncation is not reported.
HRESULT CopyOut(const std::string& text, LPSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return E_INVALIDARG;
    size_t count = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return S_OK;
}

class ShellLink : public IShellLinkA, public IPersistFile {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IUnknown and IShellLinkA both give the IShellLinkA base, so either request yields the
        // same identity pointer.
        if (iid == IID_IUnknown || iid == IID_IShellLinkA)
            *object = static_cast<IShellLinkA*>(this);
        else if (iid == IID_IPersistFile)
            *object = static_cast<IPersistFile*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // A successful query adds a reference that the caller must Release.
        ++references;
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG left = --references;
        // The object deletes itself when the last reference goes, so it must not be touched after
        // a Release that returned 0.
        if (!left)
            delete this;
        return left;
    }

    HRESULT SetPath(LPCSTR value) override { return Set(path, value); }
    HRESULT GetPath(LPSTR buffer, int capacity, void*, DWORD) override { return CopyOut(path, buffer, capacity); }
    HRESULT SetWorkingDirectory(LPCSTR value) override { return Set(folder, value); }
    HRESULT GetWorkingDirectory(LPSTR buffer, int capacity) override { return CopyOut(folder, buffer, capacity); }
    HRESULT SetArguments(LPCSTR value) override { return Set(arguments, value); }
    HRESULT GetArguments(LPSTR buffer, int capacity) override { return CopyOut(arguments, buffer, capacity); }
    HRESULT SetIconLocation(LPCSTR value, int index) override
    {
        iconIndex = index;
        return Set(icon, value);
    }
    HRESULT GetIconLocation(LPSTR buffer, int capacity, int* index) override
    {
        if (index)
            *index = iconIndex;
        return CopyOut(icon, buffer, capacity);
    }
    HRESULT SetDescription(LPCSTR value) override { return Set(description, value); }

    // Only keys inside a [Desktop Entry] section are read. Any other section header stops reading
    // until the next header. A later duplicate key overwrites an earlier one, and lines without
    // '=' are skipped.
    HRESULT Load(LPCOLESTR file, DWORD) override
    {
        std::string name;
        if (!file || !plat::WideToNativeBytes(file, name))
            return E_INVALIDARG;
        std::ifstream in(plat::NativeFileName(name));
        if (!in)
            return E_FAIL;
        std::map<std::string, std::string> entries;
        std::string line;
        bool inEntry = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                inEntry = line == "[Desktop Entry]";
                continue;
            }
            size_t equals = line.find('=');
            if (inEntry && equals != std::string::npos)
                entries[line.substr(0, equals)] = UnescapeValue(line.substr(equals + 1));
        }
        // Missing keys come back from the map as empty strings, so a file without X-IconIndex
        // loads index 0 through atoi.
        if (entries["Type"] != "Application")
            return E_FAIL;
        // The fields come from the X- keys that Save writes, not from Exec, so values round-trip
        // without parsing the quoted command line.
        path = entries["X-Target"];
        arguments = entries["X-Arguments"];
        folder = entries["X-Path"];
        icon = entries["Icon"];
        iconIndex = std::atoi(entries["X-IconIndex"].c_str());
        description = entries["Comment"];
        return S_OK;
    }

    HRESULT Save(LPCOLESTR file, BOOL) override
    {
        std::string name;
        if (!file || !plat::WideToNativeBytes(file, name))
            return E_INVALIDARG;
        std::string target = plat::NativeFileName(name);
        // The shown name is the last path part of the file. A trailing .lnk is dropped only when
        // something is left, so x.lnk gives x while .lnk stays.
        std::string leaf = target.substr(target.find_last_of('/') + 1);
        if (leaf.size() > 4 && leaf.compare(leaf.size() - 4, 4, ".lnk") == 0)
            leaf.resize(leaf.size() - 4);
        std::ostringstream text;
        text << "[Desktop Entry]\n";
        text << "Type=Application\n";
        text << "Name=" << EscapeValue(leaf) << "\n";
        // The target is quoted, but the arguments are appended as given, so they must already be
        // in Exec form.
        text << "Exec="
             << EscapeValue(ExecQuoted(plat::NativeFileName(path)) + (arguments.empty() ? "" : " " + arguments))
             << "\n";
        if (!folder.empty())
            text << "Path=" << EscapeValue(plat::NativeFileName(folder)) << "\n";
        if (!icon.empty())
            text << "Icon=" << EscapeValue(icon) << "\n";
        if (!description.empty())
            text << "Comment=" << EscapeValue(description) << "\n";
        text << "X-Target=" << EscapeValue(path) << "\n";
        text << "X-Path=" << EscapeValue(folder) << "\n";
        text << "X-Arguments=" << EscapeValue(arguments) << "\n";
        text << "X-IconIndex=" << iconIndex << "\n";
        // The whole text is built before the file is opened with truncation. A failed write is
        // reported through the result of flush.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out)
            return E_FAIL;
        out << text.str();
        return out.flush() ? S_OK : E_FAIL;
    }

private:
    // A null value clears the field instead of failing.
    static HRESULT Set(std::string& field, LPCSTR value)
    {
        field = value ? value : "";
        return S_OK;
    }

    // Starts at one for the creator, and CoCreateInstance hands that reference to the caller.
    ULONG references = 1;
    std::string path, folder, arguments, icon, description;
    int iconIndex = 0;
};

class ShellAllocator : public IMalloc {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (!(iid == IID_IUnknown || iid == IID_IMalloc)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        return S_OK;
    }
    // The counts are fixed values because the single allocator lives for the whole process.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }  // one for the process, never deleted
    // A zero-byte request still gets a distinct one-byte block.
    void* Alloc(size_t bytes) override { return std::malloc(bytes ? bytes : 1); }
    void Free(void* block) override { std::free(block); }
};

}  // namespace

HRESULT CoInitialize(LPVOID)
{
    // The first call on a thread gives S_OK and later calls give S_FALSE. Each call should be
    // matched by a CoUninitialize.
    return comUsers++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Extra calls are ignored, so the count never goes below zero.
    if (comUsers > 0)
        --comUsers;
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (comUsers == 0)
        return CO_E_NOTINITIALIZED;
    // Only ShellLink can be made, in-process and without an outer object.
    if (!(classId == CLSID_ShellLink) || outer || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    // The count is 1 at creation, 2 after a successful query, and back to 1 after Release, which
    // leaves the caller as the only owner. If the query fails, Release takes the count to 0 and
    // deletes the object.
    auto* link = new ShellLink;
    HRESULT result = link->QueryInterface(iid, object);
    link->Release();
    return result;
}

// There is no dialog, so this always reports a cancel by returning null.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA*)
{
    return nullptr;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST, LPSTR path)
{
    // Clears the buffer and fails, so callers never read a stale path.
    if (path)
        path[0] = 0;
    return FALSE;
}

HRESULT SHGetMalloc(IMalloc** allocator)
{
    // Created on the first call and never freed, so the pointer handed out stays valid until exit.
    static ShellAllocator* shared = new ShellAllocator;
    if (!allocator)
        return E_POINTER;
    *allocator = shared;
    return S_OK;
}
