// The service interface and the locator interface: services are found by plain names.
#pragma once

namespace QV {

class IEnvironment;

class IService {
public:
    virtual ~IService() {}
    // Receives a notification text "<sender name>.<message>".
    virtual bool ProcessEvent(const char* message, IService* sender) = 0;
    virtual void ServiceAdded(const char* name, IService* service) = 0;
    virtual void ServiceRemoved(const char* name, IService* service) = 0;
    virtual void Init() = 0;
    virtual void Exit() = 0;
    virtual bool Notify(const char* target, const char* message) = 0;
    virtual void SetEnvironment(IEnvironment* environment) = 0;
};

class IEnvironment {
public:
    virtual ~IEnvironment() {}
    virtual void SetService(const char* name, IService* service) = 0;
    virtual void RemoveService(const char* name) = 0;
    virtual IService* GetService(const char* name) = 0;
    virtual const char* GetServiceName(const IService* service) = 0;
    virtual bool NotifyService(const char* target, const char* message, IService* sender) = 0;
};

}  // namespace QV
