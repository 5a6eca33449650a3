/*
 * Keeps one process-wide map of services by name. SetService registers a service, gives it the
 * environment, runs Init and then tells every other service. RemoveService runs Exit and clears
 * the environment before the others hear of the removal, and erases the entry last. NotifyService
 * finds the receiver by name and hands it the text "sender.message".
 */
#include "core/Environment.h"

#include "core/Log.h"

#include <cstdio>
#include <vector>

namespace QV::Service {

Environment* Environment::Instance()
{
    static Environment environment;
    return &environment;
}

void Environment::SetService(const char* name, IService* service)
{
    if (!name || !service)
        return;
    // A duplicate name keeps the first service; the second one never gets its environment or Init.
    if (services.count(name)) {
        Log("IEnvironment::SetService Service %s already registered!", name);
        return;
    }
    services[name] = service;
    service->SetEnvironment(this);
    // Init runs before any other service learns of the new one.
    service->Init();

    // Announce in name order. A snapshot keeps the walk valid when a handler changes the map.
    std::vector<IService*> others;
    for (auto& entry : services)
        if (entry.second != service)
            others.push_back(entry.second);
    for (IService* other : others)
        other->ServiceAdded(name, service);
}

void Environment::RemoveService(const char* name)
{
    if (!name)
        return;
    auto it = services.find(name);
    if (it == services.end())
        return;
    IService* service = it->second;
    std::string key = it->first;  // the caller's text may be the map's own
    service->Exit();
    service->SetEnvironment(nullptr);

    std::vector<IService*> others;
    for (auto& entry : services)
        if (entry.second != service)
            others.push_back(entry.second);
    for (IService* other : others)
        other->ServiceRemoved(key.c_str(), service);

    // Looked up again because a ServiceRemoved handler may have removed or replaced the entry; it
    // is erased only if it still maps to this service.
    auto again = services.find(key);
    if (again != services.end() && again->second == service)
        services.erase(again);
}

IService* Environment::GetService(const char* name)
{
    if (!name)
        return nullptr;
    auto it = services.find(name);
    return it == services.end() ? nullptr : it->second;
}

const char* Environment::GetServiceName(const IService* service)
{
    // A linear scan that returns the first name, in key order, that maps to the service; a sender
    // that is null or unregistered gives "".
    for (auto& entry : services)
        if (entry.second == service)
            return entry.first.c_str();
    return "";
}

bool Environment::NotifyService(const char* target, const char* message, IService* sender)
{
    IService* receiver = GetService(target);
    if (!receiver) {
        Log("IEnvironment::NotifyService Service %s unknown!", target ? target : "");
        return false;
    }
    // A text longer than the buffer is cut, never overrun.
    char text[2048];
    // A sender registered as "Audio" with the message "Play" yields "Audio.Play"; an unregistered
    // sender yields ".Play".
    std::snprintf(text, sizeof text, "%s.%s", GetServiceName(sender), message ? message : "");
    return receiver->ProcessEvent(text, sender);
}

}  // namespace QV::Service
