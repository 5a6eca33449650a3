/*
 * Makes a zero-size window of a private class and turns each WM_COPYDATA it receives into a stored
 * line. Because the window procedure is static, a map from window handle to viewer links the two.
 * The constructor sets constructing only around CreateWindowExA, WM_NCCREATE (which arrives during
 * that call) registers the handle, and WM_NCDESTROY removes it.
 */
#include "support/LogViewer.h"

#include "plat/error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

const char* const kViewerClass = "TestLogViewer";

std::map<HWND, LogViewer*>& Viewers()
{
    static std::map<HWND, LogViewer*> viewers;
    return viewers;
}

// Non-null only while the constructor is inside CreateWindowExA.
LogViewer* constructing = nullptr;

}  // namespace

LogViewer::LogViewer()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &LogViewer::Procedure;
    windowClass.lpszClassName = kViewerClass;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    // Must be set before CreateWindowExA, because WM_NCCREATE is delivered inside that call.
    constructing = this;
    window = CreateWindowExA(0, kViewerClass, "Lognook V2", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
    constructing = nullptr;
    // Without the window every log test would pass with nothing captured: say so.
    if (!window)
        ADD_FAILURE() << "the \"Lognook V2\" log viewer window could not be made (error " << GetLastError() << ")";
}

LogViewer::~LogViewer()
{
    if (window)
        DestroyWindow(window);
}

void LogViewer::Clear()
{
    lines.clear();
    byteCounts.clear();
}

bool LogViewer::Contains(const std::string& part) const
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

size_t LogViewer::Count(const std::string& text) const
{
    size_t count = 0;
    for (const std::string& line : lines)
        if (line == text + "\n")
            ++count;
    return count;
}

std::string LogViewer::Last() const
{
    if (lines.empty())
        return "";
    std::string last = lines.back();
    if (!last.empty() && last.back() == '\n')
        last.pop_back();
    return last;
}

LRESULT CALLBACK LogViewer::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE && constructing)
        Viewers()[window] = constructing;
    if (message == WM_NCDESTROY)
        Viewers().erase(window);
    if (message == WM_COPYDATA) {
        auto it = Viewers().find(window);
        const COPYDATASTRUCT* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (it != Viewers().end() && record && record->lpData && record->cbData > 0) {
            const char* data = static_cast<const char*>(record->lpData);
            // cbData - 1 drops the terminating zero: "ab\n" plus its zero has cbData 4 and is
            // stored as "ab\n". The cbData > 0 test keeps this from wrapping around.
            it->second->lines.emplace_back(data, record->cbData - 1);
            it->second->byteCounts.push_back(record->cbData);
        }
        // Answers 1 even when nothing was stored, for an unknown window or empty data.
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
