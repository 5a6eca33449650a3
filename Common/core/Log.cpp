// The log settings record and the sender to the viewer window.
#include "core/Log.h"

#include "plat/module.h"
#include "plat/process.h"
#include "plat/window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The first thread to log, or the one that loads the module (the main thread) when that
// comes first; constant-initialised, so lines logged during static initialisation count too.
std::atomic<DWORD> logThread{0};

DWORD ClaimLogThread()
{
    DWORD expected = 0;
    DWORD current = GetCurrentThreadId();
    logThread.compare_exchange_strong(expected, current);
    return logThread.load();
}

const DWORD claimedAtLoad = ClaimLogThread();

}  // namespace

bool OnLogThread()
{
    return ClaimLogThread() == GetCurrentThreadId();
}

LogSettings* LogSettings::Instance()
{
    // In the module's own storage rather than on the heap: a plug-in that is unloaded must
    // not leave its record behind.
    alignas(LogSettings) static unsigned char storage[sizeof(LogSettings)];
    static LogSettings* settings = new (storage) LogSettings;
    return settings;
}

bool SendToViewer(const std::string& line, WPARAM wparam, const char* windowTitle, const char* windowClass)
{
    if (!windowTitle || !OnLogThread())
        return false;
    HWND viewer = FindWindowA(windowClass, windowTitle);
    if (!viewer)
        return false;
    std::string text = LogSettings::Instance()->prefix + line;
    COPYDATASTRUCT record{};
    record.dwData = 0;
    record.cbData = static_cast<DWORD>(text.size() + 1);
    record.lpData = const_cast<char*>(text.c_str());
    SendMessageA(viewer, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&record));
    return true;
}

bool ViewerListening()
{
    return OnLogThread() && FindWindowA(nullptr, LOG_VIEWER_TITLE) != nullptr;
}

namespace {

// The console side of the log: the program's name and the line last printed, with how often
// it came again since. Plain arrays only: a plug-in's copy disappears with the plug-in, and
// lines still come from destructors at exit.
struct ConsoleLog {
    static constexpr size_t LINE_CAPACITY = LOG_TEXT_LIMIT + 64;
    char program[256] = {};
    char lastLine[LINE_CAPACITY] = {};
    size_t lastLength = 0;
    unsigned repeats = 0;
    bool exiting = false;
    bool named = false;

    void Name()
    {
        char path[1024] = {};
        DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path) - 1);
        const char* name = path;
        for (DWORD i = 0; i < length && i < sizeof(path); ++i)
            if (path[i] == '/' || path[i] == '\\')
                name = path + i + 1;
        if (!*name)
            name = "pimbleland";
        size_t size = std::strlen(name);
        if (size >= sizeof(program))
            size = sizeof(program) - 1;  // a longer name is cut
        std::memcpy(program, name, size);
        program[size] = 0;
        named = true;
    }

    // One write per line, so lines of several modules do not mix.
    void Print(const char* text, size_t length)
    {
        static char out[LINE_CAPACITY + sizeof(program) + 2];
        int head = std::snprintf(out, sizeof(out), "%s: ", program);
        size_t count = std::min(length, sizeof(out) - static_cast<size_t>(head));
        std::memcpy(out + head, text, count);
        std::fwrite(out, 1, static_cast<size_t>(head) + count, stderr);
    }

    void FlushRepeats()
    {
        char text[64];
        int length = 0;
        if (repeats == 1)
            length = std::snprintf(text, sizeof(text), "(last line repeated once more)\n");
        else if (repeats > 1)
            length = std::snprintf(text, sizeof(text), "(last line repeated %u more times)\n", repeats);
        if (length > 0)
            Print(text, static_cast<size_t>(length));
        repeats = 0;
    }

    bool IsLast(const std::string& line) const
    {
        return lastLength == line.size() && lastLength > 0 && std::memcmp(lastLine, line.data(), lastLength) == 0;
    }

    void Remember(const std::string& line)
    {
        lastLength = line.size() <= LINE_CAPACITY ? line.size() : 0;  // a longer line never counts as a repeat
        std::memcpy(lastLine, line.data(), lastLength);
    }
};

ConsoleLog console;

// Prints the count of a run still open when the module goes, at exit or when a plug-in is
// unloaded. A static object's destructor goes with its module; an atexit handler registered
// from a plug-in may be run after the plug-in is gone (as the thread sanitizer's are).
struct ConsoleFlush {
    ~ConsoleFlush()
    {
        console.FlushRepeats();
        console.exiting = true;
    }
};

}  // namespace

void WriteToConsole(const std::string& line)
{
    if (!console.named) {
        console.Name();
        static ConsoleFlush flush;  // goes before what was made earlier, as a handler set now would
    }
    if (!console.exiting && console.IsLast(line)) {
        ++console.repeats;
        return;
    }
    console.FlushRepeats();
    console.Print(line.data(), line.size());
    console.Remember(line);
}
