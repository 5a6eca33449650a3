// Internal: libraries loaded by name.
#pragma once

#include "plat/types.h"

#include <string>

namespace plat {

// The handle of an already loaded library of that name, or null (nothing is loaded).
HMODULE FindLoadedModule(const char* name);

enum tLibraryFile { LIBRARY_FILE_COMPLETE, LIBRARY_FILE_MISSING, LIBRARY_FILE_UNREADABLE, LIBRARY_FILE_DAMAGED };

// Whether the file at a native path can be handed to the loader: complete when it is a regular
// file holding a shared object of this machine whose headers and everything they place in the
// file (segments, section headers, sections) lie within it; damaged otherwise.
tLibraryFile CheckLibraryFile(const std::string& path);

}  // namespace plat
