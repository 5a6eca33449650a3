// A registry from class name to creation function. Game states and widgets are made by name.
#pragma once

#include "core/CloneAble.h"

#include <map>
#include <string>

class CCloneFactory {
public:
    typedef ICloneAble* (*Creator)();

    // The game-state factory.
    static CCloneFactory* Instance();

    // False, keeping the old function, when the name is taken and overwrite is false.
    bool Register(const std::string& name, Creator creator, bool overwrite);
    // A new object stamped with name, owned by the caller; null for an unknown name.
    ICloneAble* Create(const std::string& name);

private:
    std::map<std::string, Creator> creators;
};
