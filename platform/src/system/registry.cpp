// The registry: keys and values in memory, written through to a text file in the user's
// configuration folder, and the shell's folder keys made from the XDG folders.
#include "plat/registry.h"

#include "system/registry_store.h"

#include "plat/error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace plat {

namespace {

struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegKey {
    std::string name;
    std::map<std::string, std::shared_ptr<RegKey>> children;  // by folded name
    std::vector<RegValue> values;                             // in the order they were made
    RegKey* parent = nullptr;
    bool isVolatile = false;
    bool deleted = false;
};

struct OpenKey {
    std::shared_ptr<RegKey> key;
    REGSAM access = 0;
};

const char* const kRootNames[] = {"HKCR", "HKCU", "HKLM", "HKU"};
const size_t kRootCount = 4;
// A registry file larger than this is not read.
const std::streamoff kFileLimit = 64 << 20;

struct Store {
    std::recursive_mutex lock;
    std::shared_ptr<RegKey> roots[kRootCount];
    std::map<HKEY, OpenKey> open;
    uintptr_t nextHandle = 0x40000;
    bool loaded = false;
    std::string configHome;  // empty: from the environment
};

Store& TheStore()
{
    static Store* store = new Store;
    return *store;
}

std::string Fold(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

std::vector<std::string> SplitPath(const char* path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = path ? path : ""; *c; ++c) {
        if (*c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

RegValue* FindValue(RegKey& key, const char* name)
{
    std::string wanted = Fold(name ? name : "");
    for (RegValue& value : key.values)
        if (Fold(value.name) == wanted)
            return &value;
    return nullptr;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

std::string EnvironmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : fallback;
}

// --- The file ---

std::string Escape(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        if (c <= ' ' || c >= 0x7F || c == '%' || c == '\\' || c == '=') {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int high = HexDigit(text[i + 1]);
        int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

void WriteKey(std::ostream& out, const std::string& root, const std::string& path, const RegKey& key)
{
    if (key.isVolatile)
        return;
    if (!path.empty()) {
        out << "K " << root << " " << path << "\n";
        for (const RegValue& value : key.values) {
            out << "V " << value.type << " =" << Escape(value.name) << " ";
            static const char kHex[] = "0123456789abcdef";
            for (BYTE b : value.data)
                out << kHex[b >> 4] << kHex[b & 15];
            out << "\n";
        }
    }
    for (const auto& child : key.children)
        WriteKey(out, root, path.empty() ? Escape(child.second->name) : path + "\\" + Escape(child.second->name),
                 *child.second);
}

std::shared_ptr<RegKey> Walk(const std::shared_ptr<RegKey>& from, const std::vector<std::string>& parts, bool create,
                             bool makeVolatile, bool* created);

bool MakeFolders(const std::string& path)
{
    std::string prefix;
    for (size_t i = 0; i < path.size(); ++i) {
        prefix += path[i];
        if ((path[i] == '/' && i > 0) || i + 1 == path.size()) {
            struct stat info;
            if (stat(prefix.c_str(), &info) != 0 && mkdir(prefix.c_str(), 0700) != 0)
                return false;
        }
    }
    return true;
}

}  // namespace

std::string RegistryFolder()
{
    Store& store = TheStore();
    std::string home = store.configHome.empty() ? EnvironmentOr("XDG_CONFIG_HOME", HomeFolder() + "/.config") : store.configHome;
    return home + "/pimbleland";
}

namespace {

void Save()
{
    Store& store = TheStore();
    std::ostringstream text;
    text << "QVREGISTRY 1\n";
    for (size_t i = 0; i < kRootCount; ++i)
        WriteKey(text, kRootNames[i], "", *store.roots[i]);
    std::string folder = RegistryFolder();
    if (!MakeFolders(folder))
        return;  // stays in memory only
    std::string file = folder + "/registry";
    std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        out << text.str();
        if (!out.flush())
            return;
    }
    std::rename(temporary.c_str(), file.c_str());
}

void Load()
{
    Store& store = TheStore();
    std::ifstream in(RegistryFolder() + "/registry", std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || size > kFileLimit)
        return;
    std::string line;
    if (!std::getline(in, line) || line != "QVREGISTRY 1")
        return;
    std::shared_ptr<RegKey> current;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "K") {
            std::string root, path;
            fields >> root >> path;
            current.reset();
            for (size_t i = 0; i < kRootCount; ++i) {
                if (root != kRootNames[i])
                    continue;
                std::vector<std::string> parts;
                std::string part;
                bool good = true;
                std::istringstream components(path);
                while (std::getline(components, part, '\\')) {
                    std::string name;
                    if (!Unescape(part, name) || name.empty()) {
                        good = false;
                        break;
                    }
                    parts.push_back(name);
                }
                if (good && !parts.empty())
                    current = Walk(store.roots[i], parts, true, false, nullptr);
            }
        } else if (kind == "V" && current) {
            long type = -1;
            std::string name, hex;
            fields >> type >> name >> hex;
            RegValue value;
            if (type < 0 || type > 0xFFFF || name.empty() || name[0] != '=' || !Unescape(name.substr(1), value.name) ||
                hex.size() % 2)
                continue;
            value.type = static_cast<DWORD>(type);
            bool good = true;
            for (size_t i = 0; i < hex.size(); i += 2) {
                int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
                if (high < 0 || low < 0) {
                    good = false;
                    break;
                }
                value.data.push_back(static_cast<BYTE>(high * 16 + low));
            }
            if (!good)
                continue;
            if (RegValue* existing = FindValue(*current, value.name.c_str()))
                *existing = value;
            else
                current->values.push_back(value);
        }
    }
}

// The user folders of ~/.config/user-dirs.dirs, by XDG name.
std::map<std::string, std::string> UserFolders()
{
    std::map<std::string, std::string> folders;
    std::string home = HomeFolder();
    std::ifstream in(EnvironmentOr("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs");
    std::string line;
    while (in && std::getline(in, line)) {
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            folders[line.substr(0, equals)] = value;
    }
    return folders;
}

void SetFolderValue(RegKey& key, const char* name, const std::string& folder)
{
    RegValue value;
    value.name = name;
    value.type = REG_SZ;
    value.data.assign(folder.begin(), folder.end());
    value.data.push_back(0);
    key.values.push_back(value);
}

void MakeShellFolders()
{
    Store& store = TheStore();
    const std::vector<std::string> path = SplitPath("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
    std::string home = HomeFolder();
    std::string data = EnvironmentOr("XDG_DATA_HOME", home + "/.local/share");
    std::map<std::string, std::string> user = UserFolders();
    auto userFolder = [&](const char* name, const char* fallback) {
        auto it = user.find(name);
        return it != user.end() ? it->second : home + "/" + fallback;
    };

    std::shared_ptr<RegKey> perUser = Walk(store.roots[1], path, true, true, nullptr);
    perUser->values.clear();
    SetFolderValue(*perUser, "AppData", data);
    SetFolderValue(*perUser, "Local AppData", data);
    SetFolderValue(*perUser, "Cache", EnvironmentOr("XDG_CACHE_HOME", home + "/.cache"));
    SetFolderValue(*perUser, "Desktop", userFolder("XDG_DESKTOP_DIR", "Desktop"));
    SetFolderValue(*perUser, "Personal", userFolder("XDG_DOCUMENTS_DIR", "Documents"));
    SetFolderValue(*perUser, "My Music", userFolder("XDG_MUSIC_DIR", "Music"));
    SetFolderValue(*perUser, "My Pictures", userFolder("XDG_PICTURES_DIR", "Pictures"));
    SetFolderValue(*perUser, "My Video", userFolder("XDG_VIDEOS_DIR", "Videos"));
    SetFolderValue(*perUser, "Templates", userFolder("XDG_TEMPLATES_DIR", "Templates"));
    SetFolderValue(*perUser, "Programs", data + "/applications");
    SetFolderValue(*perUser, "Start Menu", data + "/applications");
    SetFolderValue(*perUser, "Fonts", data + "/fonts");

    // All users: the first and the last of the system's data folders.
    std::string dirs = std::getenv("XDG_DATA_DIRS") && *std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS")
                                                                                       : "/usr/local/share:/usr/share";
    std::vector<std::string> systemData;
    std::istringstream list(dirs);
    std::string entry;
    while (std::getline(list, entry, ':'))
        if (!entry.empty() && entry[0] == '/')
            systemData.push_back(entry);
    if (systemData.empty())
        systemData.push_back("/usr/share");
    std::shared_ptr<RegKey> allUsers = Walk(store.roots[2], path, true, true, nullptr);
    allUsers->values.clear();
    SetFolderValue(*allUsers, "Common AppData", systemData.front());
    SetFolderValue(*allUsers, "Common Programs", systemData.back() + "/applications");
    SetFolderValue(*allUsers, "Common Start Menu", systemData.back() + "/applications");
}

void ResetStore()
{
    Store& store = TheStore();
    for (auto& entry : store.open)
        entry.second.key->deleted = true;
    store.open.clear();
    for (auto& root : store.roots) {
        root = std::make_shared<RegKey>();
        root->name = "";
    }
    Load();
    MakeShellFolders();
    store.loaded = true;
}

void EnsureLoaded()
{
    if (!TheStore().loaded)
        ResetStore();
}

std::shared_ptr<RegKey> Walk(const std::shared_ptr<RegKey>& from, const std::vector<std::string>& parts, bool create,
                             bool makeVolatile, bool* created)
{
    std::shared_ptr<RegKey> key = from;
    if (created)
        *created = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        std::string folded = Fold(part);
        auto it = key->children.find(folded);
        if (it != key->children.end()) {
            key = it->second;
            continue;
        }
        if (!create)
            return nullptr;
        auto child = std::make_shared<RegKey>();
        child->name = part;
        child->parent = key.get();
        child->isVolatile = (makeVolatile && last) || key->isVolatile;
        key->children[folded] = child;
        key = child;
        if (created)
            *created = true;
    }
    return key;
}

// The open key behind a handle (predefined roots included), or null.
OpenKey* Resolve(HKEY handle, OpenKey& predefined)
{
    Store& store = TheStore();
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount) {
        predefined.key = store.roots[value - 0x80000000u];
        predefined.access = KEY_ALL_ACCESS;
        return &predefined;
    }
    auto it = store.open.find(handle);
    return it == store.open.end() ? nullptr : &it->second;
}

LSTATUS Check(OpenKey* key, REGSAM needed)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (key->key->deleted)
        return ERROR_KEY_DELETED;
    if ((key->access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

HKEY NewHandle(std::shared_ptr<RegKey> key, REGSAM access)
{
    Store& store = TheStore();
    HKEY handle = reinterpret_cast<HKEY>(store.nextHandle);
    store.nextHandle += 4;
    store.open[handle] = OpenKey{std::move(key), access};
    return handle;
}

bool CopyName(const std::string& name, LPSTR buffer, LPDWORD length)
{
    if (!length || !buffer || *length < name.size() + 1)
        return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return true;
}

LSTATUS CopyData(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = value.type;
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(value.data.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}


// The start of every value and key operation: the store locked and loaded, the handle
// resolved and its access rights checked. status is ERROR_SUCCESS when the call may go on.
struct KeyUse {
    std::lock_guard<std::recursive_mutex> guard;
    OpenKey predefined;
    OpenKey* open = nullptr;
    LSTATUS status = ERROR_SUCCESS;

    KeyUse(HKEY key, REGSAM needed) : guard(TheStore().lock)
    {
        EnsureLoaded();
        open = Resolve(key, predefined);
        status = Check(open, needed);
    }
};
}  // namespace

void ReloadRegistry(const char* configHome)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> guard(store.lock);
    store.configHome = configHome ? configHome : "";
    ResetStore();
}

}  // namespace plat

using plat::OpenKey;

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    plat::Store& store = plat::TheStore();
    std::lock_guard<std::recursive_mutex> guard(store.lock);
    plat::EnsureLoaded();
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey predefined;
    OpenKey* parent = plat::Resolve(key, predefined);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    if (parent->key->deleted)
        return ERROR_KEY_DELETED;
    std::shared_ptr<plat::RegKey> found = plat::Walk(parent->key, plat::SplitPath(subKey), false, false, nullptr);
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    *result = plat::NewHandle(found, access);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM access, SECURITY_ATTRIBUTES*,
                        PHKEY result, LPDWORD disposition)
{
    plat::Store& store = plat::TheStore();
    std::lock_guard<std::recursive_mutex> guard(store.lock);
    plat::EnsureLoaded();
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey predefined;
    OpenKey* parent = plat::Resolve(key, predefined);
    std::vector<std::string> parts = plat::SplitPath(subKey);
    bool exists = parent && !parent->key->deleted && plat::Walk(parent->key, parts, false, false, nullptr);
    if (LSTATUS status = plat::Check(parent, exists ? 0 : KEY_CREATE_SUB_KEY))
        return status;
    bool created = false;
    std::shared_ptr<plat::RegKey> found =
        plat::Walk(parent->key, parts, true, (options & REG_OPTION_VOLATILE) != 0, &created);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (created)
        plat::Save();
    *result = plat::NewHandle(found, access);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    plat::Store& store = plat::TheStore();
    std::lock_guard<std::recursive_mutex> guard(store.lock);
    uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + plat::kRootCount)
        return ERROR_SUCCESS;
    return store.open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    plat::KeyUse use(key, KEY_SET_VALUE);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    plat::RegValue* value = plat::FindValue(*open->key, valueName);
    if (!value) {
        open->key->values.push_back(plat::RegValue{});
        value = &open->key->values.back();
        value->name = valueName ? valueName : "";
    }
    value->type = type;
    value->data.assign(data, data + size);
    if (!open->key->isVolatile)
        plat::Save();
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    plat::KeyUse use(key, KEY_QUERY_VALUE);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    plat::RegValue* value = plat::FindValue(*open->key, valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return plat::CopyData(*value, type, data, size);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    plat::KeyUse use(key, 0);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    std::vector<std::string> parts = plat::SplitPath(subKey);
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<plat::RegKey> target = plat::Walk(open->key, parts, false, false, nullptr);
    if (!target)
        return ERROR_FILE_NOT_FOUND;
    if (!target->children.empty())
        return ERROR_ACCESS_DENIED;
    target->parent->children.erase(plat::Fold(target->name));
    target->deleted = true;
    plat::Save();
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    plat::KeyUse use(key, KEY_SET_VALUE);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    plat::RegValue* value = plat::FindValue(*open->key, valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    std::vector<plat::RegValue>& values = open->key->values;
    values.erase(values.begin() + (value - values.data()));
    if (!open->key->isVolatile)
        plat::Save();
    return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                         LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                         LPDWORD securityDescriptor, void*)
{
    plat::KeyUse use(key, KEY_QUERY_VALUE);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    const plat::RegKey& info = *open->key;
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    if (maxClassLength)
        *maxClassLength = 0;
    if (securityDescriptor)
        *securityDescriptor = 0;
    if (subKeys)
        *subKeys = static_cast<DWORD>(info.children.size());
    if (values)
        *values = static_cast<DWORD>(info.values.size());
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& child : info.children)
        longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(child.second->name.size()));
    for (const plat::RegValue& value : info.values) {
        longestName = std::max<DWORD>(longestName, static_cast<DWORD>(value.name.size()));
        longestData = std::max<DWORD>(longestData, static_cast<DWORD>(value.data.size()));
    }
    if (maxSubKeyLength)
        *maxSubKeyLength = longestKey;
    if (maxValueNameLength)
        *maxValueNameLength = longestName;
    if (maxValueLength)
        *maxValueLength = longestData;
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR keyClass, LPDWORD classLength, void*)
{
    plat::KeyUse use(key, KEY_ENUMERATE_SUB_KEYS);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    if (index >= open->key->children.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = open->key->children.begin();
    std::advance(it, index);
    if (!plat::CopyName(it->second->name, name, nameLength))
        return ERROR_MORE_DATA;
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataLength)
{
    plat::KeyUse use(key, KEY_QUERY_VALUE);
    if (use.status != ERROR_SUCCESS)
        return use.status;
    OpenKey* open = use.open;
    if (index >= open->key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const plat::RegValue& value = open->key->values[index];
    if (!plat::CopyName(value.name, name, nameLength))
        return ERROR_MORE_DATA;
    return plat::CopyData(value, type, data, dataLength);
}
