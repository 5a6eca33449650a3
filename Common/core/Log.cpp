// The log settings record and the sender to the viewer window.
#include "core/Log.h"

#include "plat/window.h"

LogSettings* LogSettings::Instance()
{
    static LogSettings* settings = new LogSettings;
    return settings;
}

bool SendToViewer(const std::string& line, WPARAM wparam, const char* windowTitle, const char* windowClass)
{
    if (!windowTitle)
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
