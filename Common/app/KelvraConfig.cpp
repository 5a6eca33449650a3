// KelvraConfig: reading "kelvra.cfg".
#include "app/KelvraConfig.h"

#include "core/Log.h"
#include "io/Path.h"
#include "text/XMLElement.h"
#include "win/AppPath.h"

namespace QV::Gamebase {

bool KelvraConfig::Load()
{
    return Load(AppPathString("kelvra.cfg").c_str());
}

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
    // Only the file's own extension: a dot in a folder name is none ("../x" stays "../x.dll").
    std::string name = element.GetContent();
    size_t leaf = name.find_last_of("\\/");
    leaf = leaf == std::string::npos ? 0 : leaf + 1;
    return name.substr(0, leaf) + Path::ReplaceExtension(name.substr(leaf), "dll");
}

std::string KelvraConfig::LibraryPath(const std::string& name)
{
    // A bare name would also be looked for on the loader's search path.
    return AppPathString("%s", name.c_str());
}

}  // namespace QV::Gamebase
