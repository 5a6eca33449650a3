// Folders and the current directory over POSIX.
#include "plat/directory.h"

#include "files/file_handles.h"
#include "files/file_names.h"
#include "system/last_error.h"

#include "plat/error.h"
#include "plat/file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Maps a POSIX errno to the Windows error code callers read back: ENOENT and ENOTDIR both read as
// a missing path, and any errno not listed becomes ERROR_INVALID_PARAMETER.
DWORD ErrorOf(int error)
{
    switch (error) {
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

// Turns a status of 0 into TRUE. Any other status sets the last error from errno, so this must run
// straight after the failing call, before anything else can change errno.
BOOL Result(int status)
{
    if (status == 0)
        return TRUE;
    plat::SetLastError(ErrorOf(errno));
    return FALSE;
}

// '*' any run of characters, '?' one, letters compared without case.
bool Matches(const char* pattern, const char* name)
{
    // star and resume let a '*' take back more of the name on a later mismatch. For "a*c" against
    // "abc": 'a' matches, then '*' first takes nothing and 'c' meets 'b'. The star then takes "b",
    // and 'c' matches 'c'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                          std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left once the name is used up match the empty rest, so "abc*" matches "abc".
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// The entries a search found, handed out one at a time.
struct FindObject : plat::KernelObject {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// Advances even when found is null. Past the last entry it sets ERROR_NO_MORE_FILES and leaves
// found alone.
bool NextEntry(FindObject& find, WIN32_FIND_DATAA* found)
{
    if (find.next >= find.entries.size()) {
        plat::SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    if (found)
        *found = find.entries[find.next];
    ++find.next;
    return true;
}

}  // namespace

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES*)
{
    if (!path || !*path) {
        plat::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return Result(mkdir(plat::NativeFileName(path).c_str(), 0777));
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path) {
        plat::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return Result(chdir(plat::NativeFileName(path).c_str()));
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder))
        return 0;
    size_t length = std::strlen(folder);
    // A null or short buffer gets the size needed with the terminator, while a copy returns the
    // length without it. For "/tmp", a size of 4 returns 5, and a size of 5 copies the name and
    // returns 4.
    if (!buffer || size < length + 1)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, folder, length + 1);
    return static_cast<DWORD>(length);
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path)
        return FALSE;
    return Result(unlink(plat::NativeFileName(path).c_str()));
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found)
{
    if (!pattern || !*pattern) {
        plat::SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = pattern;
    // Splits at the last slash or backslash: "saves\*.sav" searches the folder "saves\" for
    // "*.sav". A pattern without a separator searches the current directory.
    size_t cut = path.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? "." : plat::NativeFileName(path.substr(0, cut + 1));
    std::string part = cut == std::string::npos ? path : path.substr(cut + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        plat::SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto* find = new FindObject;
    // The whole folder is read now, so entries made or removed after this call are not seen by
    // FindNextFileA. "." and ".." are skipped, and so are names too long for cFileName.
    while (dirent* entry = readdir(dir)) {
        size_t length = std::strlen(entry->d_name);
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..") || length >= MAX_PATH ||
            !Matches(part.c_str(), entry->d_name))
            continue;
        WIN32_FIND_DATAA data{};
        std::memcpy(data.cFileName, entry->d_name, length + 1);
        struct stat info;
        std::string full = folder + (folder.back() == '/' ? "" : "/") + entry->d_name;
        // An entry that stat cannot read is still listed, as a normal file of size zero.
        if (stat(full.c_str(), &info) == 0) {
            data.dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
            data.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(info.st_size) >> 32);
            data.nFileSizeLow = static_cast<DWORD>(info.st_size);
        } else {
            data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        }
        find->entries.push_back(data);
    }
    closedir(dir);
    // With no match no handle is made, and the error reads ERROR_FILE_NOT_FOUND.
    if (find->entries.empty()) {
        delete find;
        plat::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The first entry goes out here, so the first FindNextFileA returns the second.
    NextEntry(*find, found);
    return plat::AddHandle(find);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found)
{
    auto* find = plat::FindHandleAs<FindObject>(handle);
    if (!find) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return NextEntry(*find, found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle)
{
    // A handle that is not a search is refused with ERROR_INVALID_HANDLE, not removed.
    if (!plat::FindHandleAs<FindObject>(handle)) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return plat::RemoveHandle(handle) ? TRUE : FALSE;
}
