// The log settings record and the sender to the viewer window.
#include "core/Log.h"

#include "plat/process.h"
#include "plat/window.h"

#include <atomic>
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
