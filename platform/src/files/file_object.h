// Internal: file handles over POSIX descriptors, shared by the file functions and the
// replacement of files in one step.
#pragma once

#include "plat/types.h"

#include <sys/stat.h>

#include <string>

namespace plat {

// A new handle that owns `descriptor` and reads and writes it as allowed.
HANDLE AddFileHandle(int descriptor, bool canRead, bool canWrite);

// Gives the new file behind `descriptor` the owner and group of `model` where this process may
// set them (the file keeps this process's otherwise), then its mode, less a set-user-ID or
// set-group-ID bit whose owner or group the file did not keep; that mode in *given. False,
// with errno set, when the mode cannot be given: the file must not stay at the mode it was
// made with.
bool TakeAttributes(int descriptor, const struct stat& model, mode_t* given = nullptr);

// Forces to disk the folder that holds `path`, as a rename into it needs to last. True also on
// a file system that cannot force folders at all; false when the folder cannot be opened or
// forcing it failed.
bool FlushFolderOf(const std::string& path);

}  // namespace plat
