// Base of every engine service: holds the locator and gives harmless defaults.
#pragma once

#include "core/IService.h"

namespace QV::Service {

class Service : public IService {
public:
    bool ProcessEvent(const char*, IService*) override { return false; }
    void ServiceAdded(const char*, IService*) override {}
    void ServiceRemoved(const char*, IService*) override {}
    void Init() override {}
    void Exit() override {}
    // Sends message to the service named target; false when this service is not registered.
    bool Notify(const char* target, const char* message) override;
    void SetEnvironment(IEnvironment* env) override { environment = env; }

protected:
    IEnvironment* environment = nullptr;
};

}  // namespace QV::Service
