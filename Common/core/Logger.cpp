// The Logger service: per-system switches, the viewer copy and the appended log file.
#include "core/Logger.h"

#include "core/Log.h"
#include "io/FileStream.h"
#include "win/AppPath.h"

#include <cstdarg>
#include <cstdio>

DebugService::Switches& DebugService::Record(const char* system)
{
    // Returns the system's record, creating it on first use with the Switches defaults (viewer on,
    // file off); a null system shares the record of "".
    return systems[system ? system : ""];
}

const DebugService::Switches* DebugService::Find(const char* system) const
{
    // Unlike Record, a lookup never creates a record, so an unknown system reads as both switches
    // off.
    auto found = systems.find(system ? system : "");
    return found == systems.end() ? nullptr : &found->second;
}

void DebugService::EnableChannel(const char* system, bool on)
{
    Record(system).toViewer = on;
}

void DebugService::EnableFileLog(const char* system, bool on)
{
    // Switching the file on for a new system also leaves its viewer switch on, from the Switches
    // default.
    Record(system).toFile = on;
}

bool DebugService::IsChannelEnabled(const char* system)
{
    const Switches* switches = Find(system);
    return switches && switches->toViewer;
}

bool DebugService::IsFileLogEnabled(const char* system)
{
    const Switches* switches = Find(system);
    return switches && switches->toFile;
}

void DebugService::Log(const char* system, const char* text)
{
    if (!OnLogThread())
        return;
    if (!text)
        text = "";
    if (IsChannelEnabled(system))
        ::Log("%s", text);
    if (IsFileLogEnabled(system)) {
        // The file is opened in append mode for each line; when opening fails the line is dropped
        // without notice.
        QV::IO::FileStream file(AppPath("log.txt"), STREAM_APPEND);
        if (file.IsGood()) {
            file.WriteLineZ(text);
            file.Close();
        }
    }
}

void DebugService::LogFormat(const char* system, const char* format, ...)
{
    // Returns before formatting when no switch is on, so a silent system costs no vsnprintf.
    if (!OnLogThread() || (!IsChannelEnabled(system) && !IsFileLogEnabled(system)))
        return;
    // One static buffer serves every call; the thread check above keeps it to the log thread.
    static char buffer[LOG_TEXT_LIMIT + 1];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        // The buffer size cuts output at 4999 characters; a format error leaves an empty line.
        if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
            buffer[0] = 0;
        va_end(args);
    }
    Log(system, buffer);
}
