// Test hooks of the file and module functions.
#pragma once

#include "plat/export.h"

#include <cstddef>

namespace plat::test {

// Makes GetModuleFileNameA/W report `path` as the program's path; null restores the real one.
QV_EXPORT void SetProgramPath(const char* path);
// Number of kernel handles (files and others) currently open.
QV_EXPORT size_t OpenHandleCount();

}  // namespace plat::test
