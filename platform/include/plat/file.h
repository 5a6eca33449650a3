// File handles: create or open a file by name, read, write, seek, size, flush and close.
// Underneath are POSIX files. Names may use either separator ('\' becomes '/'), and a name not
// found as written is looked up once more ignoring letter case, folder by folder.
#pragma once

#include "plat/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;

// Opens or creates a file. Access GENERIC_READ and/or GENERIC_WRITE; creation one of
// CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING. Sharing, security,
// flags and template are accepted and ignored (POSIX has no mandatory sharing). Only regular
// files open: folders, FIFOs and devices are refused without waiting on them. Returns
// INVALID_HANDLE_VALUE on failure.
QV_EXPORT HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                             DWORD flags, HANDLE templateFile);
// The same with a wide name; each 16-bit unit is one byte of the native name (ISO-8859-1).
QV_EXPORT HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flags, HANDLE templateFile);

// Reads up to `count` bytes. Non-zero also for a short read at the end of the file, with
// *bytesRead < count; zero for a bad handle, a handle without read access or an I/O error.
QV_EXPORT BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// Writes `count` bytes; *bytesWritten tells how many went out. Zero when not all of them did
// (ERROR_DISK_FULL when the disk or the file size limit is reached).
QV_EXPORT BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD bytesWritten, LPOVERLAPPED overlapped);

// Moves the file pointer by a signed 32-bit distance (with *distanceHigh as the upper half
// when given) from FILE_BEGIN, FILE_CURRENT or FILE_END. Returns the low 32 bits of the new
// position, or INVALID_SET_FILE_POINTER when the handle, the method or the target is bad; the
// pointer does not move then.
QV_EXPORT DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
// Low 32 bits of the file's size (the upper half in *sizeHigh when given);
// INVALID_FILE_SIZE without a valid handle.
QV_EXPORT DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Forces the file's written bytes to disk. Non-zero for a valid handle open for writing whose
// bytes reached the disk.
QV_EXPORT BOOL FlushFileBuffers(HANDLE file);

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Renames a file. With MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step
// (a reader sees the old file or the new one, never neither); with MOVEFILE_WRITE_THROUGH the
// rename is on disk when the call returns. Other flags are refused.
QV_EXPORT BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
// Closes any handle the platform layer handed out; zero for an unknown handle.
QV_EXPORT BOOL CloseHandle(HANDLE object);
