// Module file names: the native path of the running program.
#pragma once

#include "plat/types.h"

// The path of the process's executable for a null module or the program's own module (the
// same from every module of the process); the path is native ("/.../pimbleland"). Copies at
// most size - 1 characters and a terminating zero; returns the characters copied, or `size`
// when the path was cut. 0 for an unknown module or a zero size.
QV_EXPORT DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// The same with wide characters, one unit per byte of the native path.
QV_EXPORT DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
