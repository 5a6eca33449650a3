// Version queries. This system is no version of the original platform and its files carry no
// version data: every query fails the way a file without version data does.
#pragma once

#include "plat/types.h"

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA layout");

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// Fails: there is no version of the original platform to report.
QV_EXPORT BOOL GetVersionExA(OSVERSIONINFOA* info);
// 0: no version, and not the old platform family (the high bit is clear).
QV_EXPORT DWORD GetVersion();
// The folder of the system's shared libraries.
QV_EXPORT UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
// 0: the file has no version data (ERROR_RESOURCE_TYPE_NOT_FOUND, or ERROR_FILE_NOT_FOUND).
QV_EXPORT DWORD GetFileVersionInfoSizeA(LPCSTR path, DWORD* handle);
QV_EXPORT BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
QV_EXPORT BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
