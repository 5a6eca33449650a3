// Internal: where the registry file lives, and starting over from it.
#pragma once

#include <string>

namespace plat {

// The folder of the registry file: <configuration home>/pimbleland.
std::string RegistryFolder();
// Forgets the registry in memory (open keys included) and reads it again from the file under
// configHome, or under the environment's configuration home when null.
void ReloadRegistry(const char* configHome);

}  // namespace plat
