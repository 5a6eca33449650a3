// Registry and shell-folder helpers.
#include "win/Registry.h"

#include "text/StringConversion.h"

#include "plat/directory.h"
#include "plat/environment.h"
#include "plat/shell.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The "Shell Folders" path is relative to its root, so the same constant is read under
// HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE. A folder name given to GetShellFolder, ShortcutFolder
// or the shortcut functions is a value name under this key.
const char* const kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Size of every text buffer here, terminator included. QueryText never reads more than this many
// bytes of a value.
const DWORD kTextSize = 260;

HKEY RootFor(bool perUser)
{
    return perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// Opens subKey for writing values, creating it when missing.
HKEY OpenForWriting(HKEY root, const char* subKey)
{
    // The caller closes the returned key. It is null when the key can be neither opened nor
    // created.
    HKEY key = nullptr;
    // First try the existing key with the least access that writing values needs. Any failure of
    // that, a missing key or missing rights, falls through to creation.
    if (RegOpenKeyExA(root, subKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS)
        return key;
    char noClass[] = "";
    // Creating opens the key instead when it already exists, here with full access.
    if (RegCreateKeyExA(root, subKey, 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        return key;
    return nullptr;
}

// A text value of an open key into out (260 bytes), always terminated; false when unread.
bool QueryText(HKEY key, const char* valueName, char* out)
{
    // Zero-filling first means every failure below leaves an empty text.
    std::memset(out, 0, kTextSize);
    // One byte larger than the size given to the query. That last byte stays zero, so a value
    // stored without its terminator still reaches ExpandEnvironmentStringsA terminated.
    char buffer[kTextSize + 1] = {};
    // In: the room offered. Out: the bytes the value holds. A value longer than 260 bytes fails
    // the query, so the function returns false.
    DWORD size = kTextSize;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return false;
    // The expansion writes straight into out and is limited to the 260 bytes of out.
    if (type == REG_EXPAND_SZ)
        ExpandEnvironmentStringsA(buffer, out, kTextSize);
    else
        std::memcpy(out, buffer, size < kTextSize ? size : kTextSize - 1);
    // Forces termination even when the expansion filled the whole buffer.
    out[kTextSize - 1] = 0;
    return true;
}

// Substitutes one text into a format that has a single %s. A null text becomes empty, and the
// result is cut at 1023 characters.
std::string Formatted(const char* format, const char* text)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text ? text : "");
    return buffer;
}

// The shortcut folder recorded under a value of the "Shell Folders" key; false when unread.
bool ShortcutFolder(HKEY root, const char* valueName, std::string& folder)
{
    HKEY key = nullptr;
    // Query access is enough, because this function only reads.
    if (RegOpenKeyExA(root, kShellFolders, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char text[kTextSize];
    bool read = QueryText(key, valueName, text);
    RegCloseKey(key);
    // Even when the value is unread, text was zero-filled by QueryText, so folder becomes empty
    // here.
    folder = text;
    return read && !folder.empty();
}

}  // namespace

bool RegSetString(HKEY root, const char* subKey, const char* valueName, const char* text)
{
    // Opens the key, or creates it when missing, so writing makes its own path.
    HKEY key = OpenForWriting(root, subKey);
    if (!key)
        return false;
    bool written = true;
    // With a null text the key still gets opened or created, nothing is written, and the result is
    // true.
    if (text)
        written = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 static_cast<DWORD>(std::strlen(text))) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool RegSetBinary(HKEY root, const char* subKey, const char* valueName, const uint8_t* data, uint32_t size)
{
    HKEY key = OpenForWriting(root, subKey);
    if (!key)
        return false;
    // Size is taken as given. Bytes are copied from data.
    bool written = RegSetValueExA(key, valueName, 0, REG_BINARY, data, size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool RegGetString(HKEY root, const char* subKey, const char* valueName, char out[260])
{
    // Cleared before the key is opened, so a missing key also yields an empty text.
    std::memset(out, 0, kTextSize);
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool read = QueryText(key, valueName, out);
    RegCloseKey(key);
    if (!read)
        out[0] = 0;
    return read;
}

bool RegGetDword(HKEY root, const char* subKey, const char* valueName, uint32_t* out)
{
    // A null out fails without touching anything else.
    if (!out)
        return false;
    *out = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // Only 4 bytes are offered. A longer value fails the query. The value's type is not checked.
    DWORD size = sizeof(uint32_t);
    bool read = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(out), &size) ==
                ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

bool RegGetBinary(HKEY root, const char* subKey, const char* valueName, void* data, uint32_t size)
{
    // Zero-filled even when the key is missing, so failure reads as all zeros.
    if (data)
        std::memset(data, 0, size);
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // The size in, the stored length out. A value larger than size makes the query fail.
    DWORD length = size;
    bool read = RegQueryValueExA(key, valueName, nullptr, nullptr, static_cast<BYTE*>(data), &length) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

bool RegDeleteKey(HKEY root, const char* subKey)
{
    HKEY key = nullptr;
    // A root that cannot be opened deletes nothing: that is a failure.
    if (RegOpenKeyExA(root, nullptr, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // The key is deleted relative to the opened root. RegDeleteKeyA refuses a key that still has
    // sub-keys.
    bool deleted = RegDeleteKeyA(key, subKey) == ERROR_SUCCESS;
    RegCloseKey(key);
    return deleted;
}

bool RegDeleteValue(HKEY root, const char* subKey, const char* valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool deleted = RegDeleteValueA(key, valueName) == ERROR_SUCCESS;
    RegCloseKey(key);
    return deleted;
}

bool RegIsKeyEmpty(HKEY root, const char* subKey)
{
    HKEY key = nullptr;
    // A key that cannot be opened counts as empty, so DecrementUseCounter may then try to delete
    // it.
    if (RegOpenKeyExA(root, subKey, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return true;
    DWORD subKeys = 0, values = 0;
    // Only the counts of sub-keys and values are asked for.
    LSTATUS status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                      nullptr, nullptr, nullptr);
    RegCloseKey(key);
    // A failed query also reports the key as empty.
    if (status != ERROR_SUCCESS)
        return true;
    return subKeys == 0 && values == 0;
}

bool RegisterFileType(const char* extension, const char* typeName, const char* iconPath, const char* openCommand)
{
    // For example, extension ".lev" and type "Level" give: ".lev" pointing to "Level.Document",
    // that key described as "Level", plus "Level.Document\DefaultIcon" and
    // "Level.Document\shell\open\command".
    std::string document = Formatted("%s.Document", typeName);
    RegSetString(HKEY_CLASSES_ROOT, extension, "", document.c_str());
    RegSetString(HKEY_CLASSES_ROOT, document.c_str(), "", typeName);
    RegSetString(HKEY_CLASSES_ROOT, (document + "\\DefaultIcon").c_str(), "", iconPath);
    // Only the last write decides the result. The three writes before it are not checked. A null
    // icon or command only creates its key.
    return RegSetString(HKEY_CLASSES_ROOT, (document + "\\shell\\open\\command").c_str(), "", openCommand);
}

bool IsFileTypeRegistered(const char* extension, const char* typeName)
{
    char text[kTextSize];
    if (!RegGetString(HKEY_CLASSES_ROOT, extension, "", text))
        return false;
    // The comparison ignores case, so "level.document" also counts as registered.
    return strcasecmp(text, Formatted("%s.Document", typeName).c_str()) == 0;
}

bool UnregisterFileType(const char* extension, const char* typeName)
{
    // Only an extension that points to this type is removed. The "<typeName>.Document" key stays.
    if (!IsFileTypeRegistered(extension, typeName))
        return false;
    return RegDeleteKey(HKEY_CLASSES_ROOT, extension);
}

int IncrementUseCounter(const char* keyName, const char* valueName, bool perUser)
{
    // The counter lives under "Software\<keyName>" in the root chosen by perUser.
    std::string key = Formatted("Software\\%s", keyName);
    HKEY root = RootFor(perUser);
    char text[kTextSize];
    // A stored "4" becomes "5" and 5 is returned. A missing or unreadable value starts the counter
    // at "1".
    if (RegGetString(root, key.c_str(), valueName, text)) {
        unsigned int count = StringToUInt(text, 10) + 1;
        char number[32];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(count));
        RegSetString(root, key.c_str(), valueName, number);
        return static_cast<int>(count);
    }
    RegSetString(root, key.c_str(), valueName, "1");
    return 1;
}

bool DecrementUseCounter(const char* keyName, const char* valueName, bool perUser)
{
    std::string key = Formatted("Software\\%s", keyName);
    HKEY root = RootFor(perUser);
    char text[kTextSize];
    // No counter means nothing is in use, so the result is true.
    if (!RegGetString(root, key.c_str(), valueName, text))
        return true;
    // Signed 64-bit arithmetic makes a stored "0" give -1 instead of wrapping around.
    int64_t count = static_cast<int64_t>(StringToUInt(text, 10)) - 1;
    // A stored "3" is rewritten as "2" and the result is false. A stored "1" or "0" falls through
    // and removes the counter.
    if (count > 0) {
        RegSetString(root, key.c_str(), valueName, Int64ToString(count).c_str());
        return false;
    }
    RegDeleteValue(root, key.c_str(), valueName);
    // The key is removed only once it holds no other values or sub-keys.
    if (RegIsKeyEmpty(root, key.c_str()))
        RegDeleteKey(root, key.c_str());
    return true;
}

bool RegisterUninstallEntry(const char* keyName, const char* displayName, const char* uninstallCommand)
{
    HKEY currentVersion = nullptr;
    // Needs rights to create sub-keys in the machine's CurrentVersion key. Without them nothing is
    // written.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &currentVersion) != ERROR_SUCCESS)
        return false;
    // The entry is "Uninstall\<keyName>" under CurrentVersion.
    std::string entry = Formatted("Uninstall\\%s", keyName);
    char noClass[] = "";
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(currentVersion, entry.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != ERROR_SUCCESS) {
        RegCloseKey(currentVersion);
        return false;
    }
    // An existing entry is deleted and created again so none of its old values survive. If the
    // delete fails, for instance because the key has sub-keys, the second creation only opens it.
    // That is not a new key, so the function returns false.
    if (disposition == REG_OPENED_EXISTING_KEY) {
        RegCloseKey(key);
        RegDeleteKeyA(currentVersion, entry.c_str());
        key = nullptr;
        if (RegCreateKeyExA(currentVersion, entry.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition) != ERROR_SUCCESS ||
            disposition != REG_CREATED_NEW_KEY) {
            if (key)
                RegCloseKey(key);
            RegCloseKey(currentVersion);
            return false;
        }
    }
    // Null texts are written as empty values.
    const char* name = displayName ? displayName : "";
    const char* command = uninstallCommand ? uninstallCommand : "";
    // Both values are REG_SZ without a terminator. Their write results are not checked, so the
    // function returns true once the key exists.
    RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                   static_cast<DWORD>(std::strlen(name)));
    RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                   static_cast<DWORD>(std::strlen(command)));
    RegCloseKey(key);
    RegCloseKey(currentVersion);
    return true;
}

std::string GetShellFolder(const char* name, bool perUser)
{
    // For all users the value name gets "Common " in front: "Desktop" becomes "Common Desktop",
    // read under HKEY_LOCAL_MACHINE.
    std::string valueName = perUser ? std::string(name ? name : "") : "Common " + std::string(name ? name : "");
    HKEY key = nullptr;
    // Reading is enough: a user without write rights still learns the folders.
    if (RegOpenKeyExA(RootFor(perUser), kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char text[kTextSize];
    // The result of the query is ignored, because the zero-filled text already reads as "" when
    // the value is missing.
    QueryText(key, valueName.c_str(), text);
    RegCloseKey(key);
    return text;
}

std::string GetWindowsCurrentVersionValue(const char* valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return "";
    char text[kTextSize];
    QueryText(key, valueName, text);
    RegCloseKey(key);
    std::string value = text;
    // "C:\Program Files" becomes "C:\Program Files\". An empty or unread value stays empty.
    if (!value.empty() && value.back() != '\\')
        value += '\\';
    return value;
}

std::string GetProgramsFolder(bool perUser)
{
    return GetShellFolder("Programs", perUser);
}

bool CreateProgramGroup(const char* group, bool perUser)
{
    // An unreadable programs folder leaves just "\<group>".
    std::string path = GetProgramsFolder(perUser) + "\\" + (group ? group : "");
    // Used as an existence test. When the folder exists, the process's current directory is left
    // in it.
    if (SetCurrentDirectoryA(path.c_str()))
        return true;
    // Creates only the last folder, so the programs folder itself must already exist.
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool CreateShortcut(const char* folder, const char* linkName, const char* target, const char* iconPath, int iconIndex,
                    const char* arguments)
{
    // Every return after this point is paired with CoUninitialize.
    if (FAILED(CoInitialize(nullptr)))
        return false;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    // The shell link object is configured through IShellLinkA and written to disk through
    // IPersistFile. Both interfaces are needed.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (link)
            link->Release();
        CoUninitialize();
        return false;
    }
    std::string targetPath = target ? target : "";
    link->SetPath(targetPath.c_str());
    // Cuts the target back to its last separator and keeps that separator: "C:\Game\run.exe" gives
    // "C:\Game\". A target without any separator gives an empty working folder.
    std::string workingFolder = targetPath;
    while (!workingFolder.empty() && workingFolder.back() != '\\' && workingFolder.back() != '/')
        workingFolder.pop_back();
    link->SetWorkingDirectory(workingFolder.c_str());
    if (arguments)
        link->SetArguments(arguments);
    if (iconPath)
        link->SetIconLocation(iconPath, iconIndex);

    std::string path = folder ? folder : "";
    // Adds a separator unless one is already there. An empty folder gives "\".
    if (path.empty() || (path.back() != '\\' && path.back() != '/'))
        path += '\\';
    path += std::string(linkName ? linkName : "") + ".lnk";
    // An existing shortcut of that name is deleted first. A failure to delete is ignored.
    DeleteFileA(path.c_str());
    // IPersistFile::Save takes a wide path, hence the conversion. FALSE keeps the object's own
    // file name unchanged.
    bool saved = SUCCEEDED(file->Save(StringToWString(path).c_str(), FALSE));
    file->Release();
    link->Release();
    CoUninitialize();
    return saved;
}

bool CreateProgramsShortcut(const char* linkName, const char* target, const char* arguments, const char* iconPath,
                            int iconIndex, bool perUser)
{
    std::string folder;
    // The folder comes from the "Programs" or "Common Programs" value. The call fails when that
    // value is unread or empty.
    if (!ShortcutFolder(RootFor(perUser), perUser ? "Programs" : "Common Programs", folder))
        return false;
    // Arguments move to the last parameter of CreateShortcut.
    return CreateShortcut(folder.c_str(), linkName, target, iconPath, iconIndex, arguments);
}

bool CreateDesktopShortcut(const char* linkName, const char* target, const char* iconPath, int iconIndex, bool perUser)
{
    std::string folder;
    if (!ShortcutFolder(RootFor(perUser), perUser ? "Desktop" : "Common Desktop", folder))
        return false;
    return CreateShortcut(folder.c_str(), linkName, target, iconPath, iconIndex, nullptr);
}
