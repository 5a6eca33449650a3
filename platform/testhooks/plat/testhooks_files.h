// Test hooks of the file and module functions.
#pragma once

#include "plat/export.h"

#include <cstddef>

namespace plat::test {

// Makes GetModuleFileNameA/W report `path` as the program's path; null restores the real one.
QV_EXPORT void SetProgramPath(const char* path);
// Number of kernel handles (files and others) currently open.
QV_EXPORT size_t OpenHandleCount();
// Makes every forcing of a folder to disk after a rename fail with the errno `error`, as on a
// file system whose folders cannot be synced (EINVAL) or a failing disk (EIO); 0 undoes it.
QV_EXPORT void SetFolderSyncError(int error);

}  // namespace plat::test
