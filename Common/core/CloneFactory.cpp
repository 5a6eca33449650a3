/*
 * Keeps a single process-wide map from name to creator. Register fills the map. Create calls the
 * stored creator and stamps the new object's className with the name that was looked up.
 */
#include "core/CloneFactory.h"

CCloneFactory* CCloneFactory::Instance()
{
    static CCloneFactory factory;
    return &factory;
}

bool CCloneFactory::Register(const std::string& name, Creator creator, bool overwrite)
{
    auto it = creators.find(name);
    if (it != creators.end() && !overwrite)
        return false;
    // Serves both a new name and an overwrite that was allowed.
    creators[name] = creator;
    return true;
}

ICloneAble* CCloneFactory::Create(const std::string& name)
{
    auto it = creators.find(name);
    // A registered null creator counts as unknown.
    if (it == creators.end() || !it->second)
        return nullptr;
    ICloneAble* object = it->second();
    if (object)
        object->className = name;
    return object;
}
