// IDebugService: the interface of the service "Logger": logging by named system ("Renderer",
// "Sound", ...), each with a switch for the debug viewer and one for the file "log.txt".
#pragma once

#include "core/Service.h"

class IDebugService : public QV::Service::Service {
public:
    virtual void EnableChannel(const char* system, bool on) = 0;
    virtual void EnableFileLog(const char* system, bool on) = 0;
    virtual bool IsChannelEnabled(const char* system) = 0;
    virtual bool IsFileLogEnabled(const char* system) = 0;
    virtual void Log(const char* system, const char* text) = 0;
    virtual void LogFormat(const char* system, const char* format, ...) = 0;
};
