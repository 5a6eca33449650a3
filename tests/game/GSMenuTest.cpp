// The main menu: its three texts in the display font, the requests its keys post, a missing
// input plug-in, and its name from the state factory.
#include "GSMenu.h"
#include "core/CloneFactory.h"
#include "core/EventQueue.h"
#include "game/TestAssets.h"
#include "game/TestPimbleland.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Lines;

// Writes down the state requests and shutdowns the queue delivers: "<event> <text>".
class RequestLog : public IGlobalEventListener {
public:
    RequestLog() { CEventQueue::Instance()->AddListener(this); }
    // Removing the listener here pairs the constructor's registration, so the singleton queue
    // shared by every test is left as it was found.
    ~RequestLog() override { CEventQueue::Instance()->RemoveListener(this); }
    void OnEvent(const tGlobalEvent& event) override
    {
        // Ids are looked up by name on every event and anything else is ignored. A line is the
        // name, a space and the event text, so a shutdown with empty text logs as "App.ShutDown "
        // with the trailing space the cases expect.
        for (const char* name : {"App.ShutDown", "App.ChangeState", "App.PushState", "App.PopState"})
            if (event.id == CEventQueue::Instance()->GetEventID(name))
                lines.push_back(std::string(name) + " " + event.text);
    }
    Lines lines;
};

}  // namespace

TEST(MenuState, DrawsItsThreeLinesInWhiteWithTheDisplayFont)
{
    TestAssets assets;
    TestPimbleland app;
    FakeRenderer renderer;
    CGSMenu menu;
    // The render is checked on its own, with no input plug-in and no pushed state: the menu draws
    // from its constructor's state alone.
    menu.Render(&renderer);
    // ASSERT rather than EXPECT, because the indexing into Calls()[0] and the three expected lines
    // below rely on exactly this sequence: one blend mode set first, then three texts.
    ASSERT_EQ((Lines{"SetRenderMode", "DrawText", "DrawText", "DrawText"}), renderer.Ops());
    EXPECT_EQ(KRenderer::MODE_BLEND_TEXTURED, renderer.Calls()[0].ints[0]);
    struct Line {
        int x, y;
        const char* text;
    } expected[] = {{20, 20, "P PLAY"}, {20, 70, "E EDIT"}, {20, 120, "ESC QUIT"}};
    std::vector<tRenderCall> texts = renderer.Calls("DrawText");
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(expected[i].text, texts[i].text);
        // Each text's ints are x, y and the colour 0xFFFFFFFF; rows step down by 50 from y = 20 at
        // a fixed x of 20.
        EXPECT_EQ((std::vector<int64_t>{expected[i].x, expected[i].y, 0xFFFFFFFF}), texts[i].ints);
        EXPECT_EQ(assets.FontOf("Display"), texts[i].object);
        EXPECT_EQ(KRenderer::MODE_BLEND_TEXTURED, texts[i].mode);
    }
}

TEST(MenuState, EachKeyPostsItsRequestAndTheMenuChangesNothingItself)
{
    struct Case {
        std::vector<int> keys;
        Lines requests;
    } cases[] = {
        {{Kelvra::KEY_ESCAPE}, {"App.ShutDown "}},
        {{Kelvra::KEY_P}, {"App.ChangeState GSGame"}},
        {{Kelvra::KEY_E}, {"App.ChangeState GSEdit"}},
        // Both in one frame: play first, then the editor replaces it.
        {{Kelvra::KEY_E, Kelvra::KEY_P}, {"App.ChangeState GSGame", "App.ChangeState GSEdit"}},
        {{Kelvra::KEY_ESCAPE, Kelvra::KEY_P}, {"App.ShutDown ", "App.ChangeState GSGame"}},
        // Keys that mean nothing here.
        {{Kelvra::KEY_F3, Kelvra::KEY_TAB}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requests.empty() ? "no request" : c.requests.back());
        // A fresh application for each case, so no state or queued event from one case leaks into
        // the next.
        TestPimbleland app;
        ASSERT_NE(nullptr, app.LoadInput(PluginPath("fake_input").c_str()));
        FakeInput* input = static_cast<FakeInput*>(app.GetInput());
        CGSMenu* menu = new CGSMenu;
        app.PushState(menu);
        // Delivers whatever pushing the state posted before the log exists, so the log records
        // only what this case's key presses cause.
        CEventQueue::Instance()->ProcessEvents();

        RequestLog log;
        for (int key : c.keys)
            input->PressKey(key);
        // Input is updated before the menu, so the presses are visible when the menu reads the
        // keys.
        input->Update(0.05f);
        menu->Update(0.05f);
        // Still the top state before the queue runs: the menu only posts requests and switches
        // nothing itself.
        EXPECT_EQ(menu, app.GetTopState());
        CEventQueue::Instance()->ProcessEvents();
        EXPECT_EQ(c.requests, log.lines);
        // Unloading before the next case's application loads the plug-in again.
        app.UnloadPlugins();
    }
}

TEST(MenuState, WithoutAnInputPluginNoKeyIsPressed)
{
    RequestLog log;
    TestPimbleland app;
    ASSERT_EQ(nullptr, app.GetInput());
    CGSMenu menu;
    // With GetInput() null the update must read no key and post nothing.
    menu.Update(0.05f);
    CEventQueue::Instance()->ProcessEvents();
    EXPECT_TRUE(log.lines.empty());
}

TEST(MenuState, TheFactoryAndCopiesNameItGSMenu)
{
    std::unique_ptr<ICloneAble> made(CCloneFactory::Instance()->Create("GSMenu"));
    CGSMenu* menu = dynamic_cast<CGSMenu*>(made.get());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("GSMenu", menu->GetClassName());
    CGSMenu first;
    std::unique_ptr<ICloneAble> copy(first.Clone());
    EXPECT_EQ("GSMenu", copy->GetClassName());
    EXPECT_NE(nullptr, dynamic_cast<CGSMenu*>(copy.get()));
    // A default output event is not consumed by the menu.
    EXPECT_FALSE(first.ProcessEvent(COutputEvent()));
}
