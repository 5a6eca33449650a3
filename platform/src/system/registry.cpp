// The registry: keys and values in memory, written through to a text file in the user's
// configuration folder, and the shell's folder keys made from the XDG folders.
#include "plat/registry.h"

#include "files/replacement.h"
#include "system/registry_store.h"

#include "plat/directory.h"
#include "plat/error.h"
#include "plat/file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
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
const off_t kFileLimit = 64 << 20;
const size_t kMaxDepth = 512;
const size_t kMaxNameLength = 255;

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

// The user's home folder: $HOME, else the password database's entry of the real user; empty
// when neither names one.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    passwd entry;
    passwd* found = nullptr;
    int status;
    while ((status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    return status == 0 && found && found->pw_dir ? found->pw_dir : "";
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

std::shared_ptr<RegKey> Walk(const std::shared_ptr<RegKey>& from, const std::vector<std::string>& parts, bool create,
                             bool makeVolatile, bool* created);

// The registry file's text: every key that holds values or children, parents first, each line
// with the key's whole path. Walked with a stack of its own, so depth costs no call stack.
std::string FileText(const std::shared_ptr<RegKey> (&roots)[kRootCount])
{
    static const char kHex[] = "0123456789abcdef";
    std::string text = "QVREGISTRY 1\n";
    for (size_t i = 0; i < kRootCount; ++i) {
        std::vector<std::pair<const RegKey*, std::string>> pending;
        for (auto child = roots[i]->children.rbegin(); child != roots[i]->children.rend(); ++child)
            pending.emplace_back(child->second.get(), Escape(child->second->name));
        while (!pending.empty()) {
            const RegKey* key = pending.back().first;
            std::string path = std::move(pending.back().second);
            pending.pop_back();
            if (key->isVolatile)
                continue;
            text += "K ";
            text += kRootNames[i];
            text += ' ';
            text += path;
            text += '\n';
            for (const RegValue& value : key->values) {
                text += "V " + std::to_string(value.type) + " =" + Escape(value.name) + " ";
                for (BYTE b : value.data) {
                    text += kHex[b >> 4];
                    text += kHex[b & 15];
                }
                text += '\n';
            }
            for (auto child = key->children.rbegin(); child != key->children.rend(); ++child)
                pending.emplace_back(child->second.get(), path + "\\" + Escape(child->second->name));
        }
    }
    return text;
}

bool MakeFolders(const std::string& path)
{
    std::string prefix;
    for (size_t i = 0; i < path.size(); ++i) {
        prefix += path[i];
        if ((path[i] == '/' && i > 0) || i + 1 == path.size()) {
            struct stat info;
            // Another process may make the same folder at the same moment.
            if (stat(prefix.c_str(), &info) != 0 && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// Key paths of the file and of callers: at most kMaxDepth parts of at most kMaxNameLength
// characters each, the limits of the registry this one stands in for.
bool PathFits(size_t depth, const std::vector<std::string>& parts)
{
    if (depth + parts.size() > kMaxDepth)
        return false;
    for (const std::string& part : parts)
        if (part.size() > kMaxNameLength)
            return false;
    return true;
}

// Refused: what no save may replace is in the file's place (a folder, FIFO, device or socket,
// a loop of links); it is neither read nor set aside, and the write refuses it too.
enum class FileState { Missing, Read, Unreadable, Refused };

// The whole file, when it is a regular file within the size limit that reads without error;
// the open's error in `error`.
FileState ReadWhole(const std::string& file, std::string& bytes, DWORD& error)
{
    struct stat info;
    error = ERROR_SUCCESS;
    int descriptor = OpenRegularFile(file, O_RDONLY, info, error);
    if (descriptor < 0) {
        if (error == ERROR_FILE_NOT_FOUND)
            return FileState::Missing;
        bool refused = error == ERROR_BAD_FILE_TYPE || error == ERROR_DIRECTORY_NOT_SUPPORTED ||
                       error == ERROR_CANT_RESOLVE_FILENAME;
        return refused ? FileState::Refused : FileState::Unreadable;
    }
    bool good = info.st_size <= kFileLimit;
    if (good) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t total = 0;
        while (good && total < bytes.size()) {
            ssize_t got = read(descriptor, &bytes[total], bytes.size() - total);
            if (got < 0 && errno == EINTR)
                continue;
            good = got > 0;
            total += got > 0 ? static_cast<size_t>(got) : 0;
        }
    }
    close(descriptor);
    return good ? FileState::Read : FileState::Unreadable;
}

void ParseValue(const std::string& line, RegKey& key)
{
    std::istringstream fields(line);
    std::string kind, name, hex;
    long type = -1;
    fields >> kind >> type >> name >> hex;
    RegValue value;
    if (type < 0 || type > 0xFFFF || name.empty() || name[0] != '=' || !Unescape(name.substr(1), value.name) ||
        hex.size() % 2)
        return;
    value.type = static_cast<DWORD>(type);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return;
        value.data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    if (RegValue* existing = FindValue(key, value.name.c_str()))
        *existing = value;
    else
        key.values.push_back(value);
}

// The key a "K root path" line names, made in roots; null for a line that names none.
std::shared_ptr<RegKey> ParseKey(const std::string& line, const std::shared_ptr<RegKey> (&roots)[kRootCount])
{
    std::istringstream fields(line);
    std::string kind, root, path;
    fields >> kind >> root >> path;
    for (size_t i = 0; i < kRootCount; ++i) {
        if (root != kRootNames[i])
            continue;
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('\\', start);
            if (end == std::string::npos)
                end = path.size();
            std::string name;
            if (!Unescape(path.substr(start, end - start), name) || name.empty())
                return nullptr;
            parts.push_back(name);
            if (parts.size() > kMaxDepth)
                return nullptr;
            start = end + 1;
        }
        if (parts.empty() || !PathFits(0, parts))
            return nullptr;
        return Walk(roots[i], parts, true, false, nullptr);
    }
    return nullptr;
}

// Reads the registry file into roots. Lines may end in LF or CR LF; a line that cannot be
// read is skipped, a file without the header is unreadable as a whole. Why the file could not
// be opened in `error`.
FileState ReadRegistryFile(const std::string& file, const std::shared_ptr<RegKey> (&roots)[kRootCount], DWORD& error)
{
    std::string bytes;
    FileState state = ReadWhole(file, bytes, error);
    if (state != FileState::Read)
        return state;
    std::shared_ptr<RegKey> current;
    bool header = true;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header) {
            if (line != "QVREGISTRY 1")
                return FileState::Unreadable;
            header = false;
        } else if (line.compare(0, 2, "K ") == 0) {
            current = ParseKey(line, roots);
        } else if (line.compare(0, 2, "V ") == 0 && current) {
            ParseValue(line, *current);
        }
    }
    return header ? FileState::Unreadable : FileState::Read;
}

// Moves a file that could not be read out of the way, so that writing a new registry does
// not destroy what may still be recovered from it by hand. A link's file is moved beside
// itself, and the link stays to name the new one.
bool SetAside(const std::string& name)
{
    std::string file;
    if (FollowLinks(name.c_str(), file) != 0)
        return false;
    static unsigned counter = 0;
    std::string aside = file + ".unreadable-" + std::to_string(static_cast<long long>(time(nullptr))) + "-" +
                        std::to_string(getpid()) + "-" + std::to_string(counter++);
    if (rename(file.c_str(), aside.c_str()) != 0)
        return false;
    std::fprintf(stderr, "platform: registry file %s could not be read; kept as %s\n", file.c_str(), aside.c_str());
    return true;
}

// The line on stderr for a registry file that was not written, with the reason `error`.
void SayNotWritten(const std::string& file, DWORD error)
{
    char why[128] = "it could not be written";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, why, sizeof why,
                   nullptr);
    std::fprintf(stderr, "platform: registry file %s could not be written (%s); the change is kept in memory only\n",
                 file.c_str(), why);
}

// Replaces the file as every save replaces its file (CreateFileTransactedA): in one step,
// through its links, keeping its mode, refusing what is no regular file or may not be written;
// on failure the old file stays, and one line on stderr says why. The temporaries that writers
// before that form left beside the name ("registry.~<process id>-<number>") go too.
bool WriteRegistryFile(const std::string& file, const std::string& text)
{
    RemoveAbandonedTemporaries(file, true);
    HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    HANDLE out = CreateFileTransactedA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                       nullptr, transaction, nullptr, nullptr);
    bool good = out != INVALID_HANDLE_VALUE;
    if (good) {
        DWORD written = 0;
        good = text.size() <= 0xFFFFFFFFu &&
               WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
               written == text.size();
        CloseHandle(out);
        good = good && CommitTransaction(transaction);
        if (good && GetLastError() == ERROR_LOST_WRITEBEHIND_DATA)
            std::fprintf(stderr,
                         "platform: registry file %s was written but may not survive a crash (its folder could not "
                         "be forced to disk)\n",
                         file.c_str());
    }
    if (!good)
        SayNotWritten(file, GetLastError());
    CloseHandle(transaction);
    return good;
}

// Holds the registry file's lock, which every writing process takes around reading the file,
// changing it and writing it back.
class FileLock {
public:
    explicit FileLock(const std::string& folder)
    {
        descriptor = open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (descriptor >= 0 && flock(descriptor, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(descriptor);
                descriptor = -1;
            }
        }
    }
    ~FileLock()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return descriptor >= 0; }

private:
    int descriptor = -1;
};

void MakeRoots(std::shared_ptr<RegKey> (&roots)[kRootCount])
{
    for (auto& root : roots)
        root = std::make_shared<RegKey>();
}

// Puts what the file holds into memory: its keys are made and its values set, so that this
// process sees what others wrote. What only memory holds (volatile keys among it) stays.
void MergeIntoMemory(const std::shared_ptr<RegKey> (&fresh)[kRootCount],
                     const std::shared_ptr<RegKey> (&memory)[kRootCount])
{
    std::vector<std::pair<const RegKey*, RegKey*>> pending;
    for (size_t i = 0; i < kRootCount; ++i)
        pending.emplace_back(fresh[i].get(), memory[i].get());
    while (!pending.empty()) {
        const RegKey* from = pending.back().first;
        RegKey* into = pending.back().second;
        pending.pop_back();
        for (const RegValue& value : from->values) {
            if (RegValue* existing = FindValue(*into, value.name.c_str()))
                *existing = value;
            else
                into->values.push_back(value);
        }
        for (const auto& child : from->children) {
            std::shared_ptr<RegKey>& target = into->children[child.first];
            if (!target) {
                target = std::make_shared<RegKey>();
                target->name = child.second->name;
                target->parent = into;
                target->isVolatile = into->isVolatile;
            }
            pending.emplace_back(child.second.get(), target.get());
        }
    }
}

}  // namespace

std::string RegistryFolder()
{
    Store& store = TheStore();
    if (!store.configHome.empty())
        return store.configHome + "/pimbleland";
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && *configHome == '/')
        return std::string(configHome) + "/pimbleland";
    // Without a home folder there is no place for settings: they live in memory only.
    std::string home = HomeFolder();
    struct stat info;
    if (home.empty() || stat(home.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::string();
    return home + "/.config/pimbleland";
}

namespace {

// The root index and the path below it of a key in memory, up to its outermost volatile key
// left out (volatile keys are not kept in the file). False for a key outside the roots.
bool PersistentPath(const RegKey* key, size_t& root, std::vector<std::string>& parts)
{
    Store& store = TheStore();
    parts.clear();
    for (; key && key->parent; key = key->parent)
        if (!key->isVolatile)
            parts.push_back(key->name);
    for (root = 0; root < kRootCount; ++root)
        if (store.roots[root].get() == key)
            break;
    std::reverse(parts.begin(), parts.end());
    return root < kRootCount;
}

// A change of the registry file: applied to the roots of what the file holds.
typedef std::function<void(const std::shared_ptr<RegKey> (&roots)[kRootCount])> FileChange;

// Applies a change to what the registry file holds now and writes the result back, under the
// lock that writers of other processes take too, so that none of their changes is lost; then
// what the file holds is merged into memory. ERROR_CANTWRITE when the file was not written.
LSTATUS Persist(const FileChange& change)
{
    Store& store = TheStore();
    std::string folder = RegistryFolder();
    if (folder.empty())
        return ERROR_SUCCESS;  // memory holds the change already
    if (!MakeFolders(folder))
        return ERROR_CANTWRITE;
    FileLock lock(folder);
    if (!lock.Held())
        return ERROR_CANTWRITE;
    std::string file = folder + "/registry";
    std::shared_ptr<RegKey> fresh[kRootCount];
    MakeRoots(fresh);
    DWORD error = ERROR_SUCCESS;
    FileState state = ReadRegistryFile(file, fresh, error);
    if (state == FileState::Unreadable) {
        MakeRoots(fresh);
        if (!SetAside(file))
            return ERROR_CANTWRITE;
    } else if (state == FileState::Refused) {
        // What the file held is not known: writing now would put this change in place of all
        // of it.
        SayNotWritten(file, error);
        return ERROR_CANTWRITE;
    }
    change(fresh);
    MergeIntoMemory(fresh, store.roots);
    return WriteRegistryFile(file, FileText(fresh)) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

void Load()
{
    Store& store = TheStore();
    std::string folder = RegistryFolder();
    DWORD ignored = ERROR_SUCCESS;
    if (!folder.empty())
        ReadRegistryFile(folder + "/registry", store.roots, ignored);
}

// The file forms of the changes that the value and key operations make in memory.
LSTATUS PersistKey(const RegKey& key)
{
    size_t root;
    std::vector<std::string> parts;
    if (!PersistentPath(&key, root, parts))
        return ERROR_SUCCESS;
    return Persist(
        [&](const std::shared_ptr<RegKey>(&roots)[kRootCount]) { Walk(roots[root], parts, true, false, nullptr); });
}

LSTATUS PersistValue(const RegKey& key, const RegValue& value)
{
    size_t root;
    std::vector<std::string> parts;
    if (key.isVolatile || !PersistentPath(&key, root, parts))
        return ERROR_SUCCESS;
    return Persist([&](const std::shared_ptr<RegKey>(&roots)[kRootCount]) {
        std::shared_ptr<RegKey> target = Walk(roots[root], parts, true, false, nullptr);
        if (RegValue* existing = FindValue(*target, value.name.c_str()))
            *existing = value;
        else
            target->values.push_back(value);
    });
}

LSTATUS PersistValueRemoval(const RegKey& key, const std::string& name)
{
    size_t root;
    std::vector<std::string> parts;
    if (key.isVolatile || !PersistentPath(&key, root, parts))
        return ERROR_SUCCESS;
    return Persist([&](const std::shared_ptr<RegKey>(&roots)[kRootCount]) {
        std::shared_ptr<RegKey> target = Walk(roots[root], parts, false, false, nullptr);
        if (!target)
            return;
        if (RegValue* value = FindValue(*target, name.c_str()))
            target->values.erase(target->values.begin() + (value - target->values.data()));
    });
}

// key: the key just removed from memory, which still knows its parent.
LSTATUS PersistKeyRemoval(const RegKey& key)
{
    size_t root;
    std::vector<std::string> parts;
    if (key.isVolatile || !key.parent || !PersistentPath(key.parent, root, parts))
        return ERROR_SUCCESS;
    std::string folded = Fold(key.name);
    return Persist([&](const std::shared_ptr<RegKey>(&roots)[kRootCount]) {
        std::shared_ptr<RegKey> parent = Walk(roots[root], parts, false, false, nullptr);
        auto it = parent ? parent->children.find(folded) : std::map<std::string, std::shared_ptr<RegKey>>::iterator();
        if (parent && it != parent->children.end() && it->second->children.empty())
            parent->children.erase(it);
    });
}

// How deep a key in memory is below its root.
size_t DepthOf(const RegKey& key)
{
    size_t depth = 0;
    for (const RegKey* up = &key; up->parent; up = up->parent)
        ++depth;
    return depth;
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
    const std::vector<std::string> path = SplitPath(
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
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
    if (!exists && !plat::PathFits(plat::DepthOf(*parent->key), parts))
        return ERROR_INVALID_PARAMETER;
    bool created = false;
    std::shared_ptr<plat::RegKey> found = plat::Walk(parent->key, parts, true, (options & REG_OPTION_VOLATILE) != 0,
                                                     &created);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (created)
        if (LSTATUS status = plat::PersistKey(*found))
            return status;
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
    plat::RegValue written = *value;
    return plat::PersistValue(*open->key, written);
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
    return plat::PersistKeyRemoval(*target);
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
    std::string name = value->name;
    std::vector<plat::RegValue>& values = open->key->values;
    values.erase(values.begin() + (value - values.data()));
    return plat::PersistValueRemoval(*open->key, name);
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                         LPDWORD maxValueLength, LPDWORD securityDescriptor, void*)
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

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR keyClass,
                      LPDWORD classLength, void*)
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
