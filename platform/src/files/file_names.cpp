// File-name mapping: both separators, case-insensitive fallback lookup.
#include "files/file_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace plat {

// Uses lstat, so a dangling link counts as existing and is not looked up again.
static bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `part` ignoring ASCII case; empty when none.
static std::string FindIgnoringCase(const std::string& folder, const std::string& part)
{
    // An empty folder means a relative start, so the current folder is searched; the first match
    // in readdir order wins.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, part.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// For "Data\Save.DAT" with only "data/save.dat" on disk, the first check fails, and then "data"
// and "save.dat" are matched in turn.
std::string NativeFileName(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || Exists(path))
        return path;

    // Walk the parts; `resolved` always ends in '/' or is empty (a relative start).
    std::string resolved;
    size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        bool last = end == std::string::npos;
        if (last)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = resolved + part;
            // "." and ".." are kept as they are and never searched.
            if (!Exists(candidate) && part != "." && part != "..") {
                std::string match = FindIgnoringCase(resolved, part);
                if (match.empty())
                    return resolved + path.substr(start);  // the rest as written
                candidate = resolved + match;
            }
            resolved = candidate;
        }
        if (last)
            break;
        // An empty part adds nothing, so repeated slashes collapse during the walk.
        if (!part.empty())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool WideToNativeBytes(const wchar_t* name, std::string& out)
{
    out.clear();
    if (!name)
        return false;
    for (const wchar_t* p = name; *p; ++p) {
        if (static_cast<uint32_t>(*p) > 0xFF)
            return false;
        out += static_cast<char>(static_cast<unsigned char>(*p));
    }
    return true;
}

}  // namespace plat
