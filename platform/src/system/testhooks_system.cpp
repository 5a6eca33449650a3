// Test hooks of the registry and the process token.
#include "system/registry_store.h"
#include "system/security_model.h"

#include "plat/testhooks_registry.h"
#include "plat/testhooks_security.h"

namespace plat::test {

void UseRegistryIn(const char* configHome)
{
    ReloadRegistry(configHome);
}

std::string RegistryFile()
{
    std::string folder = RegistryFolder();
    return folder.empty() ? folder : folder + "/registry";
}

void SetUserRights(int rights)
{
    OverrideUserRights(rights);
}

}  // namespace plat::test
