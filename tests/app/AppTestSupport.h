// Helpers of the application-frame tests: the plug-in libraries built beside the program, a
// service that collects what those plug-ins report, and a trace of framework events.
#pragma once

#include "app/KFrameEvent.h"
#include "core/Environment.h"
#include "core/EventListener.h"
#include "core/Service.h"

#include <string>
#include <vector>

// The path of a test plug-in library in the tests folder ("fake_sound" -> ".../fake_sound.dll").
inline std::string PluginPath(const char* name)
{
    return std::string(QV_TEST_DIR) + "/" + name + ".dll";
}
// Its file as messages name it (".../fake_sound.so").
inline std::string PluginFile(const char* name)
{
    return std::string(QV_TEST_DIR) + "/" + name + ".so";
}

// Registered as "PluginLog" while it lives; the test plug-ins send it "<kind>.<what>".
class PluginLog : public QV::Service::Service {
public:
    PluginLog() { QV::Service::Environment::Instance()->SetService("PluginLog", this); }
    ~PluginLog() override { QV::Service::Environment::Instance()->RemoveService("PluginLog"); }
    bool ProcessEvent(const char* message, QV::IService*) override
    {
        lines.push_back(message);
        return true;
    }
    std::vector<std::string> lines;
};

// Collects the types of the framework events it hears.
class FrameEventTrace : public EventListener<QV::Gamebase::tKFrameEvent> {
public:
    bool ProcessEvent(const QV::Gamebase::tKFrameEvent& event) override
    {
        types.push_back(event.type);
        return false;
    }
    std::vector<int> types;
};
