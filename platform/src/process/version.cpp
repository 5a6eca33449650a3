// Version queries: none can be answered here.
#include "plat/version.h"

#include "files/file_names.h"
#include "system/last_error.h"

#include "plat/error.h"

#include <unistd.h>

#include <cstring>

BOOL GetVersionExA(OSVERSIONINFOA*)
{
    plat::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

DWORD GetVersion()
{
    return 0;
}

// Returns the length without terminator when it fits, else (or with a null buffer) the size needed
// with it: "/usr/lib" has 8 characters, so size 8 gets 9 back and size 9 gets the copy and 8.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    static const char kFolder[] = "/usr/lib";
    UINT length = static_cast<UINT>(sizeof kFolder - 1);
    if (!buffer || size < length + 1)
        return length + 1;
    std::memcpy(buffer, kFolder, length + 1);
    return length;
}

DWORD GetFileVersionInfoSizeA(LPCSTR path, DWORD* handle)
{
    if (handle)
        *handle = 0;
    // An existing file has no version data either; its error differs from that of a null or
    // missing path, and the size is 0 both ways.
    bool exists = path && access(plat::NativeFileName(path).c_str(), F_OK) == 0;
    plat::SetLastError(exists ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return 0;
}

BOOL GetFileVersionInfoA(LPCSTR, DWORD, DWORD, LPVOID)
{
    plat::SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

BOOL VerQueryValueA(LPCVOID, LPCSTR, LPVOID* value, UINT* length)
{
    if (value)
        *value = nullptr;
    if (length)
        *length = 0;
    return FALSE;
}
