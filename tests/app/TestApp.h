// An application for the frame's tests: draws its states, records what its overridable
// steps see, and runs a per-frame script from its Update so a test can drive the main loop.
#pragma once

#include "app/KFrameApp.h"

#include "plat/message.h"
#include "plat/window.h"

#include <functional>
#include <string>
#include <vector>

// What an application of a test leaves behind, so the next test can make its own: a window
// (a start that failed keeps it; its quit message must not reach the next test) and the
// window class.
inline void CloseTestAppWindow(HWND window)
{
    if (IsWindow(window)) {
        DestroyWindow(window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    UnregisterClassA("KFrameWndClass", GetModuleHandleA(nullptr));
}

class TestApp : public CKFrameApp {
public:
    TestApp() = default;
    ~TestApp() override { CloseTestAppWindow(GetWindowHandle()); }

    bool Open() { return CreateAppWindow(WS_VISIBLE, 640, 480, "Test", 0, 0, 0); }

    bool InitInstance() override
    {
        CKFrameApp::InitInstance();
        trace.push_back("InitInstance");
        return onInit ? onInit(*this) : true;
    }
    void Render(KRenderer* r) override
    {
        trace.push_back("Render");
        RenderStates(r);
    }
    void Update(float elapsed) override
    {
        ++frames;
        elapsedSeen.push_back(elapsed);
        trace.push_back("Update");
        if (onFrame)
            onFrame(*this, frames);
    }
    void FixedUpdate() override
    {
        ++fixedSteps;
        trace.push_back("FixedUpdate");
    }
    void ExitInstance() override { trace.push_back("ExitInstance"); }

    using CKFrameApp::logger;

    std::function<bool(TestApp&)> onInit;
    std::function<void(TestApp&, int frame)> onFrame;
    std::vector<std::string> trace;
    std::vector<float> elapsedSeen;
    int frames = 0;
    int fixedSteps = 0;
};
