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
// library or is shorter than its headers say (an interrupted copy; it is never mapped), and
// at once, never opened, when what stands under the name is no regular file (a folder, a
// named pipe, a device), ERROR_ACCESS_DENIED when the file cannot be read, and
// ERROR_DLL_INIT_FAILED when a complete file still does not load (a library it needs is
// missing, say). A link to a library loads as the library.
QV_EXPORT HMODULE LoadLibraryA(LPCSTR name);
// What the last error alone does not tell of the calling thread's last LoadLibraryA that
// failed: with ERROR_BAD_EXE_FORMAT for a name that is no regular file, what it is ("a
// folder", "a named pipe", "a device", "a socket", "a loop of symbolic links"); with
// ERROR_DLL_INIT_FAILED, the dynamic loader's reason ("libfoo.so.1 is missing", "the symbol
// foo(int) is undefined", or the loader's own text). Empty otherwise, and after a load that
// succeeded. Copies at most size - 1 characters and a terminating zero; returns the characters
// copied, or `size` when the text was cut.
QV_EXPORT DWORD GetLibraryErrorTextA(LPSTR buffer, DWORD size);
// Null when the library does not export the name; ordinals are not supported.
QV_EXPORT FARPROC GetProcAddress(HMODULE module, LPCSTR name);
QV_EXPORT BOOL FreeLibrary(HMODULE module);
