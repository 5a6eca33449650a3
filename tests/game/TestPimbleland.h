// The game's application for tests: its plug-in libraries are the recording test plug-ins
// (or a path where nothing is), a per-frame script runs from its Update, and it cleans up the
// window and the window class so that the next test can make its own. GameFonts gives the
// asset loader the fonts "GUI" and "Display".
#pragma once

#include "Pimbleland.h"
#include "app/AppTestSupport.h"
#include "app/AssetLoader.h"
#include "support/FakeFont.h"
#include "support/TempFolder.h"

#include "plat/message.h"
#include "plat/window.h"

#include <functional>
#include <map>
#include <string>

class TestPimbleland : public CPimbleland {
public:
    ~TestPimbleland() override
    {
        // A start that failed leaves the window; its quit message must not reach the next test.
        if (IsWindow(GetWindowHandle())) {
            DestroyWindow(GetWindowHandle());
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            }
        }
        UnregisterClassA("KFrameWndClass", GetModuleHandleA(nullptr));
    }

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

class GameFonts {
public:
    GameFonts()
    {
        folder.Write("fonts.assetproject",
                     "<AssetProject><AssetGroup Type=\"Font\"><Font Name=\"GUI\"/><Font Name=\"Display\"/>"
                     "</AssetGroup></AssetProject>");
        Loader()->LoadProject(folder.PathOf("fonts.assetproject").c_str());
        Attach("GUI", &gui);
        Attach("Display", &display);
    }
    ~GameFonts()
    {
        Kelvra::Asset::KAssetLoader* loader = Loader();
        for (unsigned i = 0; i < loader->GetAssetCount(Kelvra::Asset::ASSET_FONT); ++i)
            loader->SetAsset(Kelvra::Asset::ASSET_FONT, i, nullptr);
        loader->ReleaseAll();
    }

    FakeFont gui{7, 13};
    FakeFont display{16, 28};

private:
    class FontObject : public Kelvra::Asset::KAsset {
    public:
        explicit FontObject(KFont* f) : font(f) {}
        void* GetProperty(const char* name) override { return std::string(name) == "Font" ? font : nullptr; }
        KFont* font;
    };

    static Kelvra::Asset::KAssetLoader* Loader() { return Kelvra::Asset::KAssetLoader::Instance(); }
    void Attach(const char* name, KFont* font)
    {
        objects.emplace(name, FontObject(font));
        Kelvra::Asset::KAssetLoader* loader = Loader();
        for (unsigned i = 0; i < loader->GetAssetCount(Kelvra::Asset::ASSET_FONT); ++i)
            if (std::string(name) == loader->GetAssetAttribute(Kelvra::Asset::ASSET_FONT, i, "Name"))
                loader->SetAsset(Kelvra::Asset::ASSET_FONT, i, &objects.at(name));
    }

    TempFolder folder;
    std::map<std::string, FontObject> objects;
};
