// Internal: the steps every save that replaces a file shares, beyond the transactions of
// plat/file.h that make them.
#pragma once

#include "plat/types.h"

#include <sys/stat.h>

#include <string>

namespace plat {

// The file a save through `name` replaces, as a native path: the links at the end of the name
// followed as an open would follow them; a link that names nothing names the file to make.
// 0, or the errno that stopped the walk (ELOOP for a chain longer than 40 links).
int FollowLinks(const char* name, std::string& target);

// Opens `path` (links followed) with `access` (O_RDONLY or O_WRONLY) when it is a regular
// file. Its type is learnt first through a handle that opens nothing for reading or writing,
// so neither a FIFO's peer nor a device's driver notices. Otherwise -1 with error
// ERROR_FILE_NOT_FOUND (nothing there), ERROR_DIRECTORY_NOT_SUPPORTED (a folder),
// ERROR_BAD_FILE_TYPE (any other kind of file) or the open's own; info holds what was found.
int OpenRegularFile(const std::string& path, int access, struct stat& info, DWORD& error);

// Removes the temporaries of saves of `file` (a native path) that processes no longer running
// left beside it: "<name>.~<process id>-<number>.tmp", letter case ignored, and with
// `alsoWithoutSuffix` the same names without ".tmp" too, which earlier writers used.
void RemoveAbandonedTemporaries(const std::string& file, bool alsoWithoutSuffix);

}  // namespace plat
