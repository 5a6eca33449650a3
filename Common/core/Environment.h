// The process-wide service locator: a map from service name to service, never owning one.
#pragma once

#include "core/GlobalHeapAllocator.h"
#include "core/IService.h"

#include <map>
#include <string>

namespace QV::Service {

class Environment : public IEnvironment {
public:
    static Environment* Instance();

    void SetService(const char* name, IService* service) override;
    void RemoveService(const char* name) override;
    IService* GetService(const char* name) override;
    const char* GetServiceName(const IService* service) override;
    bool NotifyService(const char* target, const char* message, IService* sender) override;

private:
    typedef std::map<std::string, IService*, std::less<std::string>,
                     GlobalHeapAllocator<std::pair<const std::string, IService*>>>
        ServiceMap;
    ServiceMap services;
};

}  // namespace QV::Service
