// CApp: a plain application on the window wrapper: the main window of class "AppClass",
// centred on the screen, the message loop and the quit sequence. Closing the window destroys
// it, its destruction posts the quit message, and the quit message ends Run.
#pragma once

#include "win/ResizeWnd.h"

class CApp : public CResizeWndImpl<CWnd> {
public:
    CApp() = default;

    // Registers "AppClass" and creates the main window centred on the screen; false when a
    // window exists already or the class or window cannot be made.
    bool Create(DWORD style, int width, int height, const char* title, WORD menuId);
    using CResizeWndImpl<CWnd>::Create;  // the wrapper's own forms stay reachable
    virtual bool InitInstance();
    virtual void ExitInstance();
    // The message loop: InitInstance, messages until the quit message, ExitInstance.
    virtual int Run();
    // Stores the exit code and destroys the window.
    void Quit(int exitCode);
    HICON LoadIcon(WORD id);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    HINSTANCE instance = nullptr;
    int exitCode = 0;
};
