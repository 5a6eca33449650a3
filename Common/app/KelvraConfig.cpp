// KelvraConfig: reading "kelvra.cfg".
#include "app/KelvraConfig.h"

#include "core/Log.h"
#include "io/Path.h"
#include "text/XMLElement.h"
#include "win/AppPath.h"

namespace QV::Gamebase {

bool KelvraConfig::Load() { return Load(AppPathString("kelvra.cfg").c_str()); }

bool KelvraConfig::Load(const char* path)
{
    config = nullptr;
    if (!document.Load(path)) {
        LogWarning("KelvraConfig::Load  Could not read %s, using the defaults", path);
        return false;
    }
    config = document.FindElement("KelvraConfig");
    if (!config) {
        LogWarning("KelvraConfig::Load  No KelvraConfig element in %s, using the defaults", path);
        return false;
    }
    return true;
}

QV::Strings::XMLElement* KelvraConfig::Find(const char* name) const
{
    return config ? config->FindElement(name) : nullptr;
}

std::string KelvraConfig::LibraryName(const QV::Strings::XMLElement& element)
{
    return Path::ReplaceExtension(element.GetContent(), "dll");
}

std::string KelvraConfig::LibraryPath(const std::string& name)
{
    // A bare name would also be looked for on the loader's search path.
    return AppPathString("%s", name.c_str());
}

}  // namespace QV::Gamebase
