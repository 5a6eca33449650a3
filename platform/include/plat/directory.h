// Folders and the current directory. Names may use either separator and are looked up
// ignoring letter case when not found as written, as file names are.
#pragma once

#include "plat/types.h"

struct SECURITY_ATTRIBUTES;

// False with ERROR_ALREADY_EXISTS when the folder exists, ERROR_PATH_NOT_FOUND when its
// parent does not.
QV_EXPORT BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* security);
QV_EXPORT BOOL RemoveDirectoryA(LPCSTR path);
QV_EXPORT BOOL SetCurrentDirectoryA(LPCSTR path);
// The length written without the zero, or the size needed with it when the buffer is too small.
QV_EXPORT DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
QV_EXPORT BOOL DeleteFileA(LPCSTR path);
