// The displayer's frame: theme colours from the system table, the update pass, the screen-size
// broadcast, the clip stack and the drawing pass that clips through viewports.
#include "gui/GuiFixture.h"
#include "gui/Label.h"
#include "gui/Screen.h"

#include <memory>

namespace {

// Counts its updates; draws a marker quad of its id so the drawing order shows.
class CMarker : public CGUIComponent {
public:
    CMarker(int x, int y, int w, int h, int id) : CGUIComponent(x, y, w, h, id)
    {
        // The first argument of ModifyEdge holds the edges to add.
        ModifyEdge(EDGE_NoBackground, 0);  // only the marker is drawn
    }
    void Update(float elapsed) override
    {
        ++updates;
        lastElapsed = elapsed;
    }
    void DisplayContent(KRenderer* renderer, int x, int y) override
    {
        // The colour argument carries the marker's id, so each draw record shows which marker made
        // it.
        renderer->DrawQuad(x, y, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<tColor>(id), 0, 0, 0, 0.0f);
    }
    int updates = 0;
    float lastElapsed = 0.0f;
};

using DisplayerDraw = GuiTest;

TEST_F(DisplayerDraw, ThemeColoursComeFromTheSystemTableRedAndBlueSwapped)
{
    struct Row {
        int index;
        tColor expected;
    };
    const Row rows[] = {
        {5, 0xFFFFFFFF},                                       // window: white
        {8, 0xFF000000},                                       // window text
        {13, 0xFF0A246A},                                      // highlight (10, 36, 106)
        {15, 0xFFD4D0C8},                                      // button face
        {21, 0xFF404040},                                      // dark shadow
        {25, 0xFF000080},                                      // hot light: system colour 26, one behind from here on
        {26, 0xFFA6CAF0},                                      // gradient of the active caption: system 27
        {29, 0xFFD4D0C8},                                      // menu bar: system 30
        {30, 0xFFFFFFFF}, {31, 0xFF000000}, {32, 0xFF000000},  // window text again
        {33, 0},          {34, 0},          {-1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // Indices from 33 upward and negative ones read as 0.
        EXPECT_EQ(Displayer().GetThemeColor(row.index), row.expected);
    }
    Displayer().SetThemeColor(34, 0xFF);
    Displayer().SetThemeColor(0, 0x11223344);
    // The displayer returns the stored value unchanged.
    EXPECT_EQ(Displayer().GetThemeColor(0), 0x11223344u);
    // The component-side getter returns the same colour with its top byte forced to FF.
    EXPECT_EQ(CGUIComponent::GetThemeColor(0), 0xFF223344u);
}

TEST_F(DisplayerDraw, UpdatePassRunsEveryComponentThenItsQueuedEventsThenTheFlush)
{
    int destroyed = 0;
    CMarker* top = new CMarker(0, 0, 100, 100, 1);
    CMarker* hidden = new CMarker(0, 0, 100, 100, 2);
    CMarker* child = new CMarker(0, 0, 10, 10, 3);
    CMarker* belowHidden = new CMarker(0, 0, 10, 10, 4);
    CProbe* doomed = new CProbe(0, 0, 5, 5, 5, &destroyed);
    Displayer().Add(top);
    Displayer().Add(hidden);
    top->Add(child);
    hidden->Add(belowHidden);
    Displayer().Add(doomed);
    hidden->SetVisible(false);
    CComponentEvent move;
    move.type = CE_Move;
    move.point = tPoint(7, 8);
    // The move is queued on the child's component-event listener and applied during Update.
    child->EventListener<CComponentEvent>::QueueEvent(move);
    Displayer().Delete(doomed);

    // One update reaches every component, hidden ones and their children included, applies the
    // queued move and then flushes the deleted probe.
    Displayer().Update(0.25f);
    EXPECT_EQ(child->GetLocation(), tPoint(7, 8));
    EXPECT_EQ(destroyed, 1);
    for (CMarker* m : {top, hidden, child, belowHidden})
        EXPECT_EQ(m->updates, 1);
    EXPECT_EQ(child->lastElapsed, 0.25f);

    // Drawing updates what it passes once more, hidden top-level components included.
    Displayer().Display();
    EXPECT_EQ(top->updates, 2);
    EXPECT_EQ(hidden->updates, 2);
    EXPECT_EQ(child->updates, 2);
    EXPECT_EQ(belowHidden->updates, 1);
}

TEST_F(DisplayerDraw, ScreenSizeReachesEveryComponentAndChangesNoSize)
{
    CGUIScreen* screen = new CGUIScreen(0, 0, 640, 480, 0);
    CProbe* inner = new CProbe(0, 0, 10, 10);
    Displayer().Add(screen);
    screen->Add(inner);
    tViewport viewport;
    viewport.X = 10;
    viewport.Y = 20;
    viewport.Width = 800;
    viewport.Height = 600;
    // Setting the viewport broadcasts its size, 800 by 600, to every component; setting the screen
    // size broadcasts 1024 by 768.
    Displayer().SetViewport(viewport);
    Displayer().SetScreenSize(1024, 768);
    EXPECT_EQ(inner->Of(CE_ScreenSize),
              (std::vector<tReceived>{{CE_ScreenSize, {800, 600}}, {CE_ScreenSize, {1024, 768}}}));
    EXPECT_EQ(screen->GetWidth(), 640);
    const tRect& area = Displayer().GetClientRect();
    // The client rectangle takes its corner from the viewport and its size from the screen size.
    EXPECT_TRUE(area.left == 10 && area.top == 20 && area.Width() == 1024 && area.Height() == 768);
    QV::tRenderFrameEvent frame;
    frame.type = QV::tRenderFrameEvent::FrameSize;
    frame.size = tPoint(320, 200);
    // A FrameSize render event is handled, returns true and broadcasts its size as well.
    EXPECT_TRUE(Displayer().ProcessRenderFrameEvent(frame));
    EXPECT_EQ(inner->Of(CE_ScreenSize).back().point, tPoint(320, 200));
}

TEST_F(DisplayerDraw, ClipRectIsClampedToTheScreenAndKeepsTheDepthRange)
{
    renderer.viewport.MinZ = 0.25f;
    renderer.viewport.MaxZ = 0.75f;
    struct Row {
        int x, y, w, h;
        bool drawn;
        tRect clip;  // left, top, width, height after clamping
    };
    // The screen is 640 by 480: (-10,-5,50,40) clamps to 40 by 35 from the origin,
    // (600,470,100,100) keeps 40 by 10, and rows that end up with zero width or height draw
    // nothing.
    const Row rows[] = {
        {10, 20, 30, 40, true, {10, 20, 30, 40}},       {-10, -5, 50, 40, true, {0, 0, 40, 35}},
        {600, 470, 100, 100, true, {600, 470, 40, 10}}, {700, 10, 10, 10, false, {640, 10, 0, 10}},
        {10, 500, 10, 10, false, {10, 480, 10, 0}},     {10, 10, 0, 5, false, {10, 10, 0, 5}},
        {-30, 10, 20, 5, false, {0, 10, 0, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " " << row.w << "x" << row.h);
        renderer.ClearCalls();
        Displayer().SetClipRect(row.x, row.y, row.w, row.h);
        EXPECT_EQ(Displayer().IsNothingDrawn(), !row.drawn);
        const tRect& clip = Displayer().GetCurrentClip();
        EXPECT_TRUE(clip.left == row.clip.left && clip.top == row.clip.top && clip.Width() == row.clip.Width() &&
                    clip.Height() == row.clip.Height());
        // A drawable clip sets the renderer viewport once to the clamped rectangle and keeps the
        // renderer's depth range; an empty one sets no viewport.
        EXPECT_EQ(renderer.Count("SetViewport"), row.drawn ? 1u : 0u);
        if (row.drawn) {
            std::vector<int64_t> expected = {row.clip.left, row.clip.top, row.clip.Width(), row.clip.Height()};
            EXPECT_EQ(renderer.Calls("SetViewport")[0].ints, expected);
            EXPECT_EQ(renderer.viewport.MinZ, 0.25f);
            EXPECT_EQ(renderer.viewport.MaxZ, 0.75f);
        }
    }
}

TEST_F(DisplayerDraw, ClipStackGivesBackWhatWasPushed)
{
    int x = -1, y = -1, w = -1, h = -1, ox = -1, oy = -1;
    Displayer().GetClip(x, y, w, h, ox, oy);
    // On an empty stack GetClip leaves its outputs untouched.
    EXPECT_EQ(std::vector<int>({x, y, w, h, ox, oy}), std::vector<int>({-1, -1, -1, -1, -1, -1}));
    Displayer().PushClip(-20, 5, 700, 10, 3, 4);
    Displayer().PushClip(1, 2, 3, 4, 5, 6);
    Displayer().GetClip(x, y, w, h, ox, oy);
    // The stack gives back the values as pushed, unclamped, last pushed first.
    EXPECT_EQ(std::vector<int>({x, y, w, h, ox, oy}), std::vector<int>({1, 2, 3, 4, 5, 6}));
    Displayer().PopClip();
    Displayer().GetClip(x, y, w, h, ox, oy);
    EXPECT_EQ(std::vector<int>({x, y, w, h, ox, oy}), std::vector<int>({-20, 5, 700, 10, 3, 4}));
    Displayer().PopClip();
    // After the last pop, the offset and the clamped clip of the entry just popped stay current:
    // -20 becomes 0 and the width becomes 640.
    EXPECT_EQ(Displayer().GetDrawOffset(), tPoint(3, 4));
    const tRect& clip = Displayer().GetCurrentClip();  // popping applies the clamp again
    EXPECT_TRUE(clip.left == 0 && clip.Width() == 640);
    Displayer().PopClip();  // empty: nothing happens
}

TEST_F(DisplayerDraw, DisplayClipsEachComponentToScreenAndParentWithoutTranslating)
{
    // A top-level panel partly off screen; children inside, across and outside its client area.
    CMarker* panel = new CMarker(-10, -5, 100, 60, 1);
    CMarker* inside = new CMarker(10, 10, 20, 20, 2);
    CMarker* across = new CMarker(90, 50, 20, 20, 3);
    CMarker* outside = new CMarker(150, 10, 20, 20, 4);  // on screen, but beyond its parent
    Displayer().Add(panel);
    for (CMarker* m : {inside, across, outside})
        panel->Add(m);
    for (CMarker* m : {panel, inside, across, outside})
        m->Resize(m->GetWidth(), m->GetHeight());  // full client areas: no border

    Displayer().Display();
    std::vector<tDraw> viewports;
    std::vector<tDraw> markers;
    for (const tRenderCall& c : renderer.Calls()) {
        if (c.op == "DrawQuad")
            markers.push_back(
                {"marker",
                 {c.ints[4], c.ints[0], c.ints[1], c.viewport.X, c.viewport.Y, c.viewport.Width, c.viewport.Height}});
    }
    // Each marker is drawn at its client origin on screen, inside the viewport of its cut area.
    std::vector<tDraw> expected = {
        {"marker", {1, -10, -5, 0, 0, 90, 55}},
        {"marker", {2, 0, 5, 0, 5, 20, 20}},
        {"marker", {3, 80, 45, 80, 45, 10, 10}},
    };
    EXPECT_EQ(markers, expected);
    // The pass begins with these two calls, before any marker.
    EXPECT_EQ(Draws(renderer)[0], (tDraw{"SetRenderState", {0, 1, 0}}));
    EXPECT_EQ(Draws(renderer)[1], Mode(1));
}

TEST_F(DisplayerDraw, ComponentEntirelyOffScreenIsNotDrawn)
{
    CMarker* away = new CMarker(700, 10, 20, 20, 9);
    Displayer().Add(away);
    away->Resize(20, 20);
    Displayer().Display();
    // Only the full-screen viewport is set, yet the component is still updated once.
    EXPECT_EQ(renderer.Count("DrawQuad"), 0u);
    // Only the screen's own clip is given back when the pass ends.
    for (const tRenderCall& c : renderer.Calls("SetViewport"))
        EXPECT_EQ(c.ints, (std::vector<int64_t>{0, 0, 640, 480}));
    EXPECT_EQ(away->updates, 1);
}

TEST_F(DisplayerDraw, NothingIsDrawnWithoutARenderer)
{
    Displayer().Add(new CMarker(0, 0, 20, 20, 1));
    Displayer().renderer = nullptr;
    Displayer().Display();
    // Without a renderer the pass makes no renderer call.
    EXPECT_TRUE(renderer.Calls().empty());
}

TEST_F(DisplayerDraw, RegistryMakesWidgetsByClassName)
{
    struct Row {
        const char* name;
        bool known;
    };
    for (const Row& row : {Row{"GUI.Component", true}, Row{"Label", true}, Row{"Screen", true}, Row{"PullIn", false}}) {
        SCOPED_TRACE(row.name);
        // Create returns null for an unknown class name; the unique_ptr deletes each object made.
        std::unique_ptr<ICloneAble> made(Displayer().Create(row.name));
        ASSERT_EQ(made != nullptr, row.known);
        if (!made)
            continue;
        CComponent* component = dynamic_cast<CComponent*>(made.get());
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetClassName(), row.name);
        // A widget made from the registry has zero width and ID 0, and reports the class name it
        // was made from.
        EXPECT_EQ(component->GetWidth(), 0);
        EXPECT_EQ(component->GetID(), 0);
    }
    std::unique_ptr<ICloneAble> label(Displayer().Create("Label"));
    // The Label name yields a CGUILabel object.
    EXPECT_NE(dynamic_cast<CGUILabel*>(label.get()), nullptr);
}

}  // namespace
