// The three log channels: warning, error and plain log. Each formats printf-style into its own
// static buffer (one per source file, as the functions have internal linkage), ends the text
// with a line feed and hands it synchronously to the viewer window "Lognook V2" when one
// exists. Without a viewer, warnings and errors go to stderr instead, as
// "<program>: [Error]text", so that a person starting the program sees what went wrong; a
// line repeating the one before it is counted rather than printed again. Plain lines then go
// nowhere and are not even formatted.
//
// Threads: logging belongs to the thread that loaded the module (the main thread), as the
// viewer is a window. A line from any other thread (an audio thread, say) is dropped and the
// call returns false; such threads keep their own records and hand them over.
#pragma once

#include "core/LogSettings.h"
#include "plat/types.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Longest formatted text of one line; longer texts are cut.
constexpr int LOG_TEXT_LIMIT = 4999;
constexpr const char* LOG_VIEWER_TITLE = "Lognook V2";

// True on the thread that loaded this module, the only one whose lines are sent.
bool OnLogThread();

// Sends prefix + line to the top-level window found by title and class (null class: any).
bool SendToViewer(const std::string& line, WPARAM wparam, const char* windowTitle, const char* windowClass);

// True when a viewer window exists to take lines.
bool ViewerListening();

// Writes a line that no viewer took to stderr, behind the program's name; a run of identical
// lines prints once, then once more as a count when a different line comes or at exit.
void WriteToConsole(const std::string& line);

namespace qv_log_detail {

// Formats into buffer (LOG_TEXT_LIMIT characters and the zero), cut at the limit.
inline const char* FormatBounded(char* buffer, const char* format, va_list args)
{
    int written = std::vsnprintf(buffer, LOG_TEXT_LIMIT + 1, format ? format : "", args);
    if (written < 0)
        buffer[0] = 0;
    return buffer;
}

inline bool Emit(uint32_t channel, const char* linePrefix, char* buffer, const char* format, va_list args)
{
    if (!OnLogThread() || !(LogSettings::Instance()->mask & channel))
        return false;
    bool toConsole = channel != LOG_CHANNEL_LOG;
    if (!toConsole && !ViewerListening())
        return false;
    std::string line = linePrefix;
    line += FormatBounded(buffer, format, args);
    line += '\n';
    if (SendToViewer(line, 0, LOG_VIEWER_TITLE, nullptr))
        return true;
    if (toConsole)
        WriteToConsole(line);
    return false;
}

}  // namespace qv_log_detail

#if defined(__GNUC__)
#define QV_PRINTF_FORMAT(a, b) __attribute__((format(printf, a, b)))
#else
#define QV_PRINTF_FORMAT(a, b)
#endif

static inline bool LogWarning(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
static inline bool LogError(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
static inline bool Log(const char* format, ...) QV_PRINTF_FORMAT(1, 2);

static inline bool LogWarning(const char* format, ...)
{
    static char buffer[LOG_TEXT_LIMIT + 1];
    va_list args;
    va_start(args, format);
    bool sent = qv_log_detail::Emit(LOG_CHANNEL_WARNING, "[Warning]", buffer, format, args);
    va_end(args);
    return sent;
}

static inline bool LogError(const char* format, ...)
{
    static char buffer[LOG_TEXT_LIMIT + 1];
    va_list args;
    va_start(args, format);
    bool sent = qv_log_detail::Emit(LOG_CHANNEL_ERROR, "[Error]", buffer, format, args);
    va_end(args);
    return sent;
}

static inline bool Log(const char* format, ...)
{
    static char buffer[LOG_TEXT_LIMIT + 1];
    va_list args;
    va_start(args, format);
    bool sent = qv_log_detail::Emit(LOG_CHANNEL_LOG, "", buffer, format, args);
    va_end(args);
    return sent;
}
