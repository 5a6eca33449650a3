// A second module of the process with its own copy of the engine, as a plug-in carries one:
// the tests load it to see that both copies share one handle map and one creating-window slot.
#include "win/Wnd.h"

#include "plat/export.h"

namespace {

class ModuleWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 5)
            return 55;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

extern "C" {

QV_EXPORT CWnd* QvWndModuleFromHandle(HWND window)
{
    return CWnd::FromHandle(window);
}

QV_EXPORT CWndHelper* QvWndModuleHelper()
{
    return CWndHelper::Instance();
}

QV_EXPORT CWnd** QvWndModuleCreatingWindowSlot()
{
    return CWnd::CreatingWindowSlot();
}

// A window made in this module by an object of this module's own class.
QV_EXPORT CWnd* QvWndModuleCreateWindow(const char* className)
{
    auto* wnd = new ModuleWnd;
    tRect rect(0, 0, 30, 30);
    if (!wnd->Create(className, "from the module", 0, &rect, nullptr, nullptr, nullptr)) {
        delete wnd;
        return nullptr;
    }
    return wnd;
}

QV_EXPORT void QvWndModuleDelete(CWnd* wnd)
{
    delete wnd;
}

}  // extern "C"
