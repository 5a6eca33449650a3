// Interfaces for the typed-lookup tests, defined in this header only, as the plug-in interfaces
// are: the test program and the probe module each hold their own copy of their type
// information. ICounter is a service interface; INamed is not one, and comes first in the
// classes that have it, so their service part lies at an offset (as in the sound plug-in).
#pragma once

#include "core/FindService.h"
#include "core/Service.h"

class ICounter : public QV::Service::Service {
public:
    virtual int Count() const = 0;
    // The Count of the ICounter registered under name, as this object's module finds it; -1
    // when it finds none.
    virtual int CountOf(const char* name) const = 0;
};

class INamed {
public:
    virtual ~INamed() = default;
    virtual const char* Name() const = 0;
};

class NamedCounter : public INamed, public ICounter {
public:
    NamedCounter(const char* name, int count) : name(name), count(count) {}
    const char* Name() const override { return name; }
    int Count() const override { return count; }
    int CountOf(const char* service) const override
    {
        const ICounter* found = QV::FindService<ICounter>(environment, service);
        return found ? found->Count() : -1;
    }

private:
    const char* name;
    int count;
};
