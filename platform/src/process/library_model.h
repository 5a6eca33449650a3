// Internal: libraries loaded by name.
#pragma once

#include "plat/types.h"

#include <string>

namespace plat {

// The handle of an already loaded library of that name, or null (nothing is loaded).
HMODULE FindLoadedModule(const char* name);

}  // namespace plat
