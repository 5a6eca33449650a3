// Dynamic libraries. "name.dll" opens "name.so" (a name without extension gets ".so"); a name
// without a folder is looked for in the program's folder first, then where the system's
// loader looks. Backslashes separate folders; a name not found as written is looked up once
// more ignoring case.
#pragma once

#include "plat/types.h"

#include <cstdint>

typedef intptr_t (*FARPROC)();

// Null when the library or one it needs cannot be loaded, with the last error saying why:
// ERROR_MOD_NOT_FOUND when there is no such file, ERROR_BAD_EXE_FORMAT when the file is no
// library or is shorter than its headers say (an interrupted copy; it is never mapped),
// ERROR_ACCESS_DENIED when the file cannot be read, and ERROR_DLL_INIT_FAILED when a complete
// file still does not load (a library it needs is missing, say).
QV_EXPORT HMODULE LoadLibraryA(LPCSTR name);
// Null when the library does not export the name; ordinals are not supported.
QV_EXPORT FARPROC GetProcAddress(HMODULE module, LPCSTR name);
QV_EXPORT BOOL FreeLibrary(HMODULE module);
