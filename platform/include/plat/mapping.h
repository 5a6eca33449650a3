// Named memory shared through handles: file mappings backed by memory (the paging file).
// Names belong to this process only; no other process can open or create them.
#pragma once

#include "plat/types.h"

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

struct SECURITY_ATTRIBUTES;

// file must be INVALID_HANDLE_VALUE. A name that exists gives a new handle to the existing
// mapping and the last error ERROR_ALREADY_EXISTS; a new one clears the last error.
QV_EXPORT HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protection, DWORD sizeHigh,
                                    DWORD sizeLow, LPCSTR name);
// Null (last error ERROR_FILE_NOT_FOUND) when no mapping has that name.
QV_EXPORT HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
// The mapping's memory from offset; bytes 0 means to its end. Each view keeps the mapping
// alive until it is unmapped; the mapping ends with its last handle and view.
QV_EXPORT LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
QV_EXPORT BOOL UnmapViewOfFile(LPCVOID view);
