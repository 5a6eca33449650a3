// Folders and the current directory over POSIX.
#include "plat/directory.h"

#include "files/file_names.h"

#include "plat/error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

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

BOOL Result(int status)
{
    if (status == 0)
        return TRUE;
    SetLastError(ErrorOf(errno));
    return FALSE;
}

}  // namespace

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES*)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return Result(mkdir(plat::NativeFileName(path).c_str(), 0777));
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!path)
        return FALSE;
    return Result(rmdir(plat::NativeFileName(path).c_str()));
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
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
