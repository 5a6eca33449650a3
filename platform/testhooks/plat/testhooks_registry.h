// Test hooks of the registry: where its file lives.
#pragma once

#include "plat/export.h"

namespace plat::test {

// The registry starts over from the file under configHome/pimbleland (the environment's
// configuration home again when null): what is in memory and every open key is dropped.
QV_EXPORT void UseRegistryIn(const char* configHome);

}  // namespace plat::test
