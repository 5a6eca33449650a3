// The application's cursor: which system cursor shows over the client area for a custom image
// and for hiding, and the custom image drawn at the mouse less its hot spot, in every frame.
#include "app/AppTestSupport.h"
#include "app/TestApp.h"
#include "Grafik/PixelFormat.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Ops;

class Cursor : public ::testing::Test {
protected:
    void SetUp() override { plat::test::UseFakeClock(true); }
    void TearDown() override { plat::test::UseFakeClock(false); }

    // The cursor the window asks for when the mouse stands on its client area.
    static HCURSOR CursorOverClient(HWND window)
    {
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }
    static void PutMouseOnClient(HWND window, bool onClient)
    {
        POINT at = {onClient ? 10 : -500, onClient ? 10 : -500};
        ClientToScreen(window, &at);
        SetCursorPos(at.x, at.y);
    }
};

tImageSection CursorSection(tTextureHeader* texture, int w, int h)
{
    return tImageSection(texture, 0, 0, w, h, 0);
}

// A state that clears the screen, so that the cursor can be seen drawn after the states.
class ClearingState : public IGameState<KRenderer> {
public:
    ICloneAble* Clone() override { return new ClearingState(*this); }
    void Render(KRenderer* renderer) override { renderer->Clear(0, 0); }
};

FakeRenderer* Renderer(TestApp& app)
{
    return static_cast<FakeRenderer*>(app.GetRenderer());
}
FakeInput* Input(TestApp& app)
{
    return static_cast<FakeInput*>(app.GetInput());
}

}  // namespace

TEST_F(Cursor, TheArrowShowsUnlessTheCursorIsHiddenOrACustomImageIsSet)
{
    TestApp app;
    ASSERT_TRUE(app.Open());
    HWND window = app.GetWindowHandle();
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    PutMouseOnClient(window, true);
    EXPECT_EQ(arrow, CursorOverClient(window));

    tTextureHeader texture;
    enum { Keep = -1 };
    struct tStep {
        const char* what;
        int imageWidth, imageHeight;  // Keep: no SetCursorImage in this step
        int visible;                  // Keep: no SetCursorVisible in this step
        HCURSOR now;                  // the cursor right after the step
        HCURSOR over;                 // what the window asks for afterwards
    };
    const tStep steps[] = {
        {"a custom image hides the arrow", 16, 16, Keep, nullptr, nullptr},
        {"hidden with the image", Keep, Keep, 0, nullptr, nullptr},
        {"shown with the image: the image still stands in", Keep, Keep, 1, nullptr, nullptr},
        {"an image of no height is no image", 16, 0, Keep, arrow, arrow},
        {"hidden", Keep, Keep, 0, nullptr, nullptr},
        {"shown", Keep, Keep, 1, arrow, arrow},
        {"an image of no width is no image either", 0, 16, Keep, arrow, arrow},
    };
    for (const tStep& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.imageWidth != Keep)
            app.SetCursorImage(CursorSection(&texture, s.imageWidth, s.imageHeight), tPoint(2, 2), 0xFFFFFFFF);
        if (s.visible != Keep)
            app.SetCursorVisible(s.visible != 0);
        EXPECT_EQ(s.now, GetCursor());
        EXPECT_EQ(s.over, CursorOverClient(window));
    }

    // Showing a shown cursor changes nothing; away from the client area the image leaves the
    // cursor as it is until the mouse comes back.
    SetCursor(nullptr);
    app.SetCursorVisible(true);
    EXPECT_EQ(nullptr, GetCursor());
    SetCursor(arrow);
    PutMouseOnClient(window, false);
    app.SetCursorImage(CursorSection(&texture, 16, 16), tPoint(), 0xFFFFFFFF);
    EXPECT_EQ(arrow, GetCursor());
    EXPECT_EQ(nullptr, CursorOverClient(window));
}

TEST_F(Cursor, TheCustomImageIsDrawnAtTheMouseLessItsHotSpotAfterTheStates)
{
    tTextureHeader alpha, opaque;
    alpha.format = QV::Graphic::A8R8G8B8;
    opaque.format = QV::Graphic::R5G6B5;
    struct tCase {
        const char* what;
        tImageSection section;
        bool hidden;
        Ops ops;  // what DrawCursor draws for the mouse at (100, 50)
    };
    const std::vector<tCase> cases = {
        {"a texture with alpha blends", CursorSection(&alpha, 16, 16), false, {"SetRenderMode", "DrawSection"}},
        {"a texture without alpha keeps the mode", CursorSection(&opaque, 16, 16), false, {"DrawSection"}},
        {"a size without texture draws too", CursorSection(nullptr, 8, 8), false, {"DrawSection"}},
        {"no image: the system cursor only", CursorSection(&alpha, 0, 16), false, {}},
        {"hidden", CursorSection(&alpha, 16, 16), true, {}},
    };
    std::vector<std::pair<Ops, std::vector<tRenderCall>>> drawn;
    Ops frameOps;
    TestApp app;
    app.onInit = [](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.LoadInput(PluginPath("fake_input").c_str());
        self.PushState(new ClearingState);
        return true;
    };
    app.onFrame = [&](TestApp& self, int frame) {
        FakeRenderer* renderer = Renderer(self);
        if (frame == 1) {
            for (const tCase& c : cases) {
                self.SetCursorVisible(!c.hidden);
                self.SetCursorImage(c.section, tPoint(3, 4), 0x80FFFFFF);
                renderer->ClearCalls();
                tPoint mouse(100, 50);
                self.DrawCursor(&mouse);
                drawn.push_back({renderer->Ops(), renderer->Calls("DrawSection")});
                for (const tRenderCall& call : renderer->Calls("SetRenderMode"))
                    EXPECT_EQ(call.ints[0], KRenderer::MODE_ALPHA_TEXTURED) << c.what;
            }
            self.SetCursorVisible(true);
            Input(self)->Move(200, 120);
        } else if (frame == 2) {
            renderer->ClearCalls();
        } else {
            frameOps = renderer->Ops();
            drawn.push_back({frameOps, renderer->Calls("DrawSection")});
            self.ShutDown(0);
        }
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());

    ASSERT_EQ(drawn.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(cases[i].ops, drawn[i].first);
        for (const tRenderCall& call : drawn[i].second) {
            EXPECT_EQ(call.ints, (std::vector<int64_t>{97, 46, 0x80FFFFFF, -1, -1, -1}));
            EXPECT_EQ(call.section.width, cases[i].section.width);
        }
    }
    // In the frame: after the states, at the input plug-in's mouse position, before the scene ends.
    EXPECT_EQ((Ops{"BeginScene", "Clear", "SetRenderMode", "DrawSection", "EndScene", "Present"}), frameOps);
    ASSERT_EQ(drawn.back().second.size(), 1u);
    EXPECT_EQ(drawn.back().second[0].ints[0], 197);
    EXPECT_EQ(drawn.back().second[0].ints[1], 116);
}
