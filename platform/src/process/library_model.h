// Internal: libraries loaded by name.
#pragma once

#include "plat/types.h"

#include <string>

namespace plat {

// The handle of an already loaded library of that name, or null (nothing is loaded).
HMODULE FindLoadedModule(const char* name);

enum tLibraryFile {
    LIBRARY_FILE_COMPLETE,
    LIBRARY_FILE_MISSING,
    LIBRARY_FILE_UNREADABLE,
    LIBRARY_FILE_DAMAGED,
    // No regular file under the name: opening one could wait for ever (a named pipe without a
    // writer) or act on a device, so these are found without opening them.
    LIBRARY_FILE_FOLDER,
    LIBRARY_FILE_PIPE,
    LIBRARY_FILE_DEVICE,
    LIBRARY_FILE_SOCKET,
    LIBRARY_FILE_LINK_LOOP
};

// Whether the file at a native path can be handed to the loader: complete when it is a regular
// file (itself or through links) holding a shared object of this machine whose headers and
// everything they place in the file (segments, section headers, sections) lie within it;
// damaged otherwise.
tLibraryFile CheckLibraryFile(const std::string& path);

// What stands under the name when it is no regular file ("a named pipe"); null otherwise.
const char* OtherKindOfFile(tLibraryFile file);

}  // namespace plat
