// Folders and the current directory. Names may use either separator and are looked up
// ignoring letter case when not found as written, as file names are.
#pragma once

#include "plat/types.h"

struct SECURITY_ATTRIBUTES;

// False with ERROR_ALREADY_EXISTS when the folder exists, ERROR_PATH_NOT_FOUND when its
// parent does not.
QV_EXPORT BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* security);
QV_EXPORT BOOL SetCurrentDirectoryA(LPCSTR path);
// The length written without the zero, or the size needed with it when the buffer is too small.
QV_EXPORT DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
QV_EXPORT BOOL DeleteFileA(LPCSTR path);

#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define MAX_PATH 260

// One entry found by FindFirstFileA or FindNextFileA: its name within its folder, its
// attributes (FILE_ATTRIBUTE_DIRECTORY for a folder, else FILE_ATTRIBUTE_NORMAL) and its size.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    CHAR cFileName[MAX_PATH];
};

// The entries of a folder whose names match the last part of `pattern`, where '*' stands for
// any run of characters and '?' for one, letter case ignored ("." and ".." are not reported).
// The first entry goes to `found`; INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when none
// matches, ERROR_PATH_NOT_FOUND when the folder cannot be read. Entries whose names do not
// fit MAX_PATH are passed over.
QV_EXPORT HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
// The next entry; false with ERROR_NO_MORE_FILES after the last.
QV_EXPORT BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* found);
QV_EXPORT BOOL FindClose(HANDLE find);
