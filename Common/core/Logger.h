// DebugService: the service "Logger". Every system starts with both switches off and logs
// nothing; switching either on creates the system's record with its viewer switch on. A line
// goes to the viewer through the plain log channel and is appended to "log.txt" in the
// program folder, ended by CR LF, with no prefix or time stamp. The file is opened and closed
// for every line. Main thread only, as the log channels are: from another thread nothing is
// written (see core/Log.h).
#pragma once

#include "core/GlobalHeapAllocator.h"
#include "core/IDebugService.h"
#include "core/Log.h"

#include <functional>
#include <map>
#include <string>

class DebugService : public IDebugService {
public:
    void EnableChannel(const char* system, bool on) override;
    void EnableFileLog(const char* system, bool on) override;
    bool IsChannelEnabled(const char* system) override;
    bool IsFileLogEnabled(const char* system) override;
    // The text is passed on unchanged: a '%' in it is no format.
    void Log(const char* system, const char* text) override;
    // Formats printf-style, cut at 4999 characters, then logs as Log does.
    QV_PRINTF_FORMAT(3, 4) void LogFormat(const char* system, const char* format, ...) override;

private:
    struct Switches {
        bool toViewer = true;
        bool toFile = false;
    };
    typedef std::map<std::string, Switches, std::less<std::string>,
                     GlobalHeapAllocator<std::pair<const std::string, Switches>>>
        SystemMap;

    Switches& Record(const char* system);
    const Switches* Find(const char* system) const;

    SystemMap systems;
};
