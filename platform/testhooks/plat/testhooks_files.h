// Test hooks of the file and module functions.
#pragma once

#include <cstddef>

namespace plat::test {

// Makes GetModuleFileNameA/W report `path` as the program's path; null restores the real one.
void SetProgramPath(const char* path);
// Number of kernel handles (files and others) currently open.
size_t OpenHandleCount();

}  // namespace plat::test
