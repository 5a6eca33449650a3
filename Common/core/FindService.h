// Typed service lookup: the service a locator holds under a name, as the interface the caller
// needs. Null without a locator, when nothing is registered under the name, or when what is
// registered there does not implement the interface.
//
// The check is a dynamic_cast: services are registered as IService* by objects whose most
// derived class implements the interface too, often in another module (plug-ins carry their
// own copy of the engine, built with hidden visibility). Each module then has its own type
// information for the interface; the C++ runtime matches type information by its mangled
// name, so the cast finds an object made in another module as well (the core tests load a
// module to hold it to that).
#pragma once

#include "core/IService.h"

namespace QV {

template <class Interface>
Interface* FindService(IEnvironment* locator, const char* name)
{
    return locator ? dynamic_cast<Interface*>(locator->GetService(name)) : nullptr;
}

}  // namespace QV
