// The game's application for tests: its plug-in libraries are the recording test plug-ins
// (or a path where nothing is), a per-frame script runs from its Update, and it cleans up the
// window and the window class so that the next test can make its own. Make the test assets
// before it: the first "AssetLoader" registered stays the service.
#pragma once

#include "Pimbleland.h"
#include "app/AppTestSupport.h"
#include "app/TestApp.h"

#include <functional>
#include <map>
#include <string>

class TestPimbleland : public CPimbleland {
public:
    // The test assets stand in for the asset project; a test may say it could not be read.
    TestPimbleland() { projectLoaded = true; }
    using CPimbleland::projectLoaded;
    ~TestPimbleland() override { CloseTestAppWindow(GetWindowHandle()); }

    bool Open() { return CreateAppWindow(0x100C0000, 640, 480, "Pimbleland", 0, 0, 0); }

    void Update(float elapsed) override
    {
        CPimbleland::Update(elapsed);
        ++frames;
        if (onFrame)
            onFrame(*this, frames);
    }

    // The game's library names and the test plug-ins standing in for them; a name mapped to
    // "" is a library that is not there.
    std::map<std::string, std::string> libraries = {
        {"dx8renderer.dll", PluginPath("fake_renderer")},
        {"dxinput.dll", PluginPath("fake_input")},
        {"dx8sound.dll", PluginPath("fake_sound")},
    };
    std::function<void(TestPimbleland&, int frame)> onFrame;
    int frames = 0;

protected:
    std::string LibraryPath(const char* library) override
    {
        auto found = libraries.find(library);
        if (found == libraries.end() || found->second.empty())
            return std::string(QV_TEST_DIR) + "/missing/" + library;
        return found->second;
    }
};
