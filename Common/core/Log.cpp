// The log settings record and the sender to the viewer window.
#include "core/Log.h"

#include "plat/process.h"
#include "plat/window.h"

#include <atomic>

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
    static LogSettings* settings = new LogSettings;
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
