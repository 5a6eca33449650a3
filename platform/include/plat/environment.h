// The process environment: variables read, set and removed, and %NAME% expansion.
#pragma once

#include "plat/types.h"

// The length without the terminating zero when the value fits into size bytes; otherwise
// the size needed with it. 0 (last error ERROR_ENVVAR_NOT_FOUND) for a missing variable.
QV_EXPORT DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable.
QV_EXPORT BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
// Replaces every %NAME% of a defined variable by its value; others stay as written. Returns
// the size needed with the terminating zero; the text is written only when it fits.
QV_EXPORT DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD size);
