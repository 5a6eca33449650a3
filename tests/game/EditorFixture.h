// Fixture for the level editor: the GUI displayer of the GUI tests, the game's test assets, a
// recording renderer that unprojects as the real one does (registered as "Renderer"), a
// stage folder of the test's own and the editor's state requests. Points of the 3D view are
// found on the screen through the transforms the editor last drew with.
#pragma once

#include "GSEdit.h"
#include "GSGame.h"

#include "game/StateRequests.h"
#include "game/TestAssets.h"
#include "game/TestLevel.h"
#include "gui/GuiFixture.h"
#include "raster/Unproject.h"

#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/Edit.h"
#include "gui/PullIn.h"
#include "gui/Screen.h"
#include "win/AppPath.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Records like the fake and answers Unproject with the rasteriser's inverse.
class PickingRenderer : public FakeRenderer {
public:
    void Unproject(vector3* point, const tViewport* view, const matrix4* projection, const matrix4* viewMatrix,
                   const matrix4* world) override
    {
        FakeRenderer::Unproject(point, view, projection, viewMatrix, world);
        Raster::Unproject(*point, *view, *projection, *viewMatrix, *world);
    }
};

class EditorTest : public GuiTest {
protected:
    static constexpr float FrameTime = 0.05f;

    void SetUp() override
    {
        GuiTest::SetUp();
        Displayer().renderer = &scene;
        QV::Service::Environment::Instance()->SetService("Renderer", &scene);
        static int counter = 0;
        folder = "qvtest-edit-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "/";
        std::filesystem::create_directories(StageFolder());
        // Named with a backslash, as the program names its "data\\" folder.
        CGSGame::stageFolder = folder.substr(0, folder.size() - 1) + "\\";
    }
    void TearDown() override
    {
        if (editor)
            Leave();
        CGSGame::stageFolder = "data\\";
        std::error_code ignored;
        std::filesystem::remove_all(StageFolder(), ignored);
        QV::Service::Environment::Instance()->RemoveService("Renderer");
        GuiTest::TearDown();
    }

    void Start()
    {
        editor = std::make_unique<CGSEdit>();
        editor->Init();
    }
    void Leave()
    {
        editor->Exit();
        Displayer().FlushDeleted();
        editor.reset();
    }

    void Step()
    {
        input.Update(FrameTime);
        editor->Update(FrameTime);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }
    // The key pressed with the mouse at the point, and one frame.
    void PressOver(const tPoint& at, int key)
    {
        input.Move(at.x, at.y);
        input.PressKey(key);
        Step();
    }
    void ClickView(const tPoint& at, int key = Kelvra::KEY_MOUSE_LEFT) { PressOver(at, key); }

    // Where a world point shows on the screen in the editor's view; false when off screen.
    bool ScreenPoint(const vector3& p, tPoint& out)
    {
        editor->Render(&scene);
        matrix4 m = scene.transforms[KRenderer::TRANSFORM_WORLD] * scene.transforms[KRenderer::TRANSFORM_VIEW] *
                    scene.transforms[KRenderer::TRANSFORM_PROJECTION];
        float c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = p.x * m.Get(0, k) + p.y * m.Get(1, k) + p.z * m.Get(2, k) + m.Get(3, k);
        if (c[3] <= 0.0f)
            return false;
        float x = (c[0] / c[3] + 1.0f) * 0.5f * 640.0f;
        float y = (1.0f - c[1] / c[3]) * 0.5f * 480.0f;
        out = tPoint(int32_t(x + 0.5f), int32_t(y + 0.5f));
        return x >= 0.0f && x < 640.0f && y >= 0.0f && y < 480.0f;
    }
    // The middle of the top of the first tile of a cell (of the ground when it is empty).
    tPoint ScreenOf(int x, int y)
    {
        const TileStack& stack = editor->GetLevel().Field(x, y);
        float z = stack.empty() ? 0.0f : stack.front().AverageHeight();
        tPoint at;
        EXPECT_TRUE(ScreenPoint(vector3(x + 0.5f, y + 0.5f, z), at)) << x << "," << y;
        return at;
    }
    // A left click on a cell: the cursor goes there and its first tile is selected.
    void SelectAt(int x, int y) { ClickView(ScreenOf(x, y)); }

    std::string StageFolder() const { return AppPathString("%s", folder.c_str()); }
    std::string StagePath(int n) const { return AppPathString("%sstage%d.lev", folder.c_str(), n); }
    std::string ReadStage(int n) const
    {
        std::ifstream in(StagePath(n), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteStage(int n, const std::string& bytes) const
    {
        std::ofstream out(StagePath(n), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    size_t FilesInStageFolder() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(StageFolder()))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    // A level file written out by hand: cells in file order (x outer, y inner), each empty
    // or one flat tile with a top face and flags.
    struct tCellTile {
        int cell;  // x * height + y
        std::string top;
        uint32_t flags;
    };
    static std::string LevelBytes(uint32_t width, uint32_t height, const std::vector<tCellTile>& tiles)
    {
        auto u32 = [](std::string& s, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                s += char((v >> (8 * i)) & 0xFF);
        };
        auto chunk = [&](uint16_t id, const std::string& payload) {
            std::string s;
            s += char(id & 0xFF);
            s += char(id >> 8);
            u32(s, uint32_t(payload.size()));
            return s + payload;
        };
        std::string cells;
        for (uint32_t i = 0; i < width * height; ++i) {
            std::string cell;
            const tCellTile* tile = nullptr;
            for (const tCellTile& t : tiles)
                if (t.cell == int(i))
                    tile = &t;
            u32(cell, tile ? 1 : 0);
            if (tile) {
                u32(cell, tile->flags);
                for (int k = 0; k < 4; ++k)
                    u32(cell, 0);
                u32(cell, uint32_t(tile->top.size()));
                cell += tile->top;
                for (int k = 0; k < 4 + 4; ++k)  // four empty names, data, shape, reserved
                    u32(cell, 0);
            }
            cells += chunk(2, cell);
        }
        std::string outer;
        u32(outer, width);
        u32(outer, height);
        return chunk(1, outer + cells);
    }

    TestAssets assets;
    PickingRenderer scene;
    Requests requests;
    std::string folder;
    std::unique_ptr<CGSEdit> editor;
};
