// Test hooks of the registry: where its file lives.
#pragma once

#include "plat/export.h"

#include <string>

namespace plat::test {

// The registry starts over from the file under configHome/pimbleland (the environment's
// configuration home again when null): what is in memory and every open key is dropped.
QV_EXPORT void UseRegistryIn(const char* configHome);
// The registry file that changes are written to now; empty when there is no place for one
// (no home folder), and the registry lives in memory only.
QV_EXPORT std::string RegistryFile();

}  // namespace plat::test
