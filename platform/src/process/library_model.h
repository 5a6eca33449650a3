// Internal: libraries loaded by name, and the program's folder.
#pragma once

#include "plat/types.h"

#include <string>

namespace plat {

// The folder of the running executable, with a trailing '/'.
std::string ProgramFolder();
// The handle of an already loaded library of that name, or null (nothing is loaded).
HMODULE FindLoadedModule(const char* name);

}  // namespace plat
