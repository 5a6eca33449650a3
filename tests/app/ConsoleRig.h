// Helpers of the window and console tests: an opened test application that hears its own
// framework events (as Run arranges), with message sending and typing, and a listener of the
// window-frame events.
#pragma once

#include "app/AppTestSupport.h"
#include "app/TestApp.h"
#include "core/EventListener.h"
#include "core/RenderFrameEvent.h"
#include "support/FakeRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ConsoleRig {
    ConsoleRig()
    {
        EXPECT_TRUE(app.Open());
        app.EventProducer<QV::Gamebase::tKFrameEvent>::AddListener(&app);
    }
    ~ConsoleRig() { app.UnloadPlugins(); }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        return SendMessageA(app.GetWindowHandle(), message, wParam, lParam);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Send(WM_CHAR, static_cast<unsigned char>(c));
    }
    void Enter(const std::string& line)
    {
        Type(line);
        Send(WM_CHAR, 13);
    }
    void OpenConsole()
    {
        if (!app.IsConsoleOpen())
            Send(WM_KEYDOWN, VK_F11);
    }
    // Loads a recording renderer and starts it as the game does.
    FakeRenderer* StartRenderer(const char* library = "fake_renderer")
    {
        app.LoadRenderer(PluginPath(library).c_str());
        FakeRenderer* renderer = static_cast<FakeRenderer*>(app.GetRenderer());
        if (renderer)
            renderer->Initialize(640, 480, 16, app.GetWindowHandle(), 0, QV::Service::Environment::Instance());
        return renderer;
    }
    std::vector<std::string> Printed() const
    {
        return std::vector<std::string>(app.GetLines().begin(), app.GetLines().end());
    }

    TestApp app;
};

// Records the window-frame events: the sizes of FrameSize, and the count of FrameResized.
class FrameSizeTrace : public EventListener<QV::tRenderFrameEvent> {
public:
    explicit FrameSizeTrace(CKFrameApp& app) : frame(app) { frame.QV::IRenderFrame::AddListener(this); }
    ~FrameSizeTrace() override { frame.QV::IRenderFrame::RemoveListener(this); }
    bool ProcessEvent(const QV::tRenderFrameEvent& event) override
    {
        if (event.type == QV::tRenderFrameEvent::FrameSize)
            sizes.push_back(event.size);
        else if (event.type == QV::tRenderFrameEvent::FrameResized)
            ++resized;
        return false;
    }
    CKFrameApp& frame;
    std::vector<tPoint> sizes;
    int resized = 0;
};
