// The pull-in panel: placement at its screen edge, sliding in and out, the handle strip.
#include "gui/GuiFixture.h"
#include "gui/PullIn.h"
#include "gui/Screen.h"

namespace {

class PullIn : public GuiTest {
protected:
    // The panel is built at (0, 0) with the caption "Tools". It is placed against its edge as soon
    // as it is added, which is why the tests read its location right after this call.
    CGUIPullIn* AddPanel(int w, int h, uint32_t style, CComponent* parent = nullptr)
    {
        CGUIPullIn* panel = new CGUIPullIn(0, 0, w, h, "Tools", style, 0);
        if (parent)
            parent->Add(panel);
        else
            Displayer().Add(panel);
        return panel;
    }
    // One update pass; the displayer's drawing would update the panel a second time.
    void Step() { Displayer().Update(0.02f); }
};

TEST_F(PullIn, PinnedRightPanelStandsHandleWidthBeyondTheScreenAndStays)
{
    // The screen is 640×480. The 220-wide pinned panel stands at 440, so 440 + 220 = 660 leaves
    // its 20-pixel handle strip beyond the right edge.
    CGUIScreen* screen = new CGUIScreen(0, 0, 640, 480, 0);
    Displayer().Add(screen);
    CGUIPullIn* panel = AddPanel(220, 480, PI_Right | PI_Pinned, screen);
    EXPECT_EQ(panel->GetLocation(), tPoint(440, 0));
    // Five frames with the pointer over the panel, then five away from it, do not move a pinned
    // panel.
    input.Move(500, 100);
    for (int i = 0; i < 5; ++i)
        Frame(0.02f);
    input.Move(10, 100);
    for (int i = 0; i < 5; ++i)
        Frame(0.02f);
    EXPECT_EQ(panel->GetLocation(), tPoint(440, 0));
    // Colour 1 is theme colour 15 with its alpha byte forced opaque.
    EXPECT_EQ(panel->GetColor(1), Displayer().GetThemeColor(15) | 0xFF000000u);
}

TEST_F(PullIn, BottomPanelRisesSixteenPixelsAStepAndStopsAtItsShownPlace)
{
    CGUIPullIn* panel = AddPanel(300, 200, PI_Bottom);
    // Hidden, only the 20-pixel strip shows: 480 - 20 = 460.
    EXPECT_EQ(panel->GetLocation().y, 460);
    input.Move(100, 470);  // over the handle strip
    EXPECT_TRUE(panel->IsPulledOver());
    std::vector<int> ys;
    for (int i = 0; i < 12; ++i) {
        Step();
        ys.push_back(panel->GetLocation().y);
    }
    // Each 0.02-second step rises 16 pixels, 460 - 16 × 10 = 300, and the panel then holds at 300.
    EXPECT_EQ(ys, (std::vector<int>{444, 428, 412, 396, 380, 364, 348, 332, 316, 300, 300, 300}));

    input.Move(100, 100);  // away from it: back at 200 pixels a second
    Step();
    EXPECT_FALSE(panel->IsPulledOver());
    // Moving back at 200 pixels a second for 0.02 s is 4 pixels, so the panel goes from 300 to
    // 304.
    EXPECT_EQ(panel->GetLocation().y, 304);
}

TEST_F(PullIn, PanelStaysWhileTheMouseIsOffScreenOrAnotherComponentIsModal)
{
    CGUIPullIn* panel = AddPanel(300, 200, PI_Bottom);
    input.Move(100, 470);
    // A pointer outside the screen keeps the panel from rising even though it still counts as over
    // it.
    input.Move(-5, 470);
    panel->ModifyFlags(CF_MouseInside, 0);  // still counted as over it
    Step();
    EXPECT_EQ(panel->GetLocation().y, 460);

    CProbe* dialog = new CProbe(200, 100, 50, 50);
    Displayer().Add(dialog);
    // While another component is modal, hovering the strip does not pull the panel. Once the modal
    // is cleared, a single step rises 16 pixels to 444.
    Displayer().SetModalComponent(dialog);
    input.Move(100, 470);
    Step();
    EXPECT_EQ(panel->GetLocation().y, 460);
    Displayer().SetModalComponent(nullptr);
    Step();
    EXPECT_EQ(panel->GetLocation().y, 444);
}

TEST_F(PullIn, SidePanelJumpsIntoViewTheFirstTimeAndSlidesBackGradually)
{
    CGUIPullIn* left = AddPanel(200, 100, PI_Left);
    // The hidden left panel shows its 20-pixel strip: -200 + 20 = -180.
    EXPECT_EQ(left->GetLocation().x, -180);
    input.Move(5, 50);
    Step();
    // The first pull does not slide: it jumps straight to 0 in one step. Going back moves 4 pixels
    // a step, to -4.
    EXPECT_EQ(left->GetLocation().x, 0);
    input.Move(300, 300);
    Step();
    EXPECT_EQ(left->GetLocation().x, -4);
    Displayer().DeleteChildren(false);
    Displayer().FlushDeleted();

    CGUIPullIn* right = AddPanel(200, 100, PI_Right);
    // The hidden right panel shows its strip at 640 - 20 = 620, and the first pull jumps to 640 -
    // 200 = 440.
    EXPECT_EQ(right->GetLocation().x, 620);
    input.Move(630, 50);
    Step();
    EXPECT_EQ(right->GetLocation().x, 440);
}

TEST_F(PullIn, TopPanelSlidingBackEndsWithOnlyItsHandleShowing)
{
    CGUIPullIn* panel = AddPanel(200, 100, PI_Top);
    // Hidden, the top panel stands at -100 + 20 = -80. Five 16-pixel steps bring it to 0, so ten
    // is enough.
    EXPECT_EQ(panel->GetLocation().y, -80);
    input.Move(10, 5);
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(panel->GetLocation().y, 0);
    input.Move(300, 300);
    // Forty 4-pixel steps could move it 160 pixels. The panel stops at -80, so sliding back never
    // hides the handle.
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(panel->GetLocation().y, -80);
}

TEST_F(PullIn, HandleStripIsCutFromTheSideFacingTheMiddle)
{
    struct Row {
        uint32_t side;
        tRect client;  // left, top, right, bottom
        tRect handle;  // x, y, width, height
    };
    // The strip is 20 pixels thick inside the 2-pixel frame, and the client takes the rest. For
    // example, a bottom panel has its strip at the top, with the client starting at y 22.
    const Row rows[] = {
        {PI_Bottom, {2, 22, 196, 76}, {2, 2, 196, 20}},
        {PI_Top, {2, 2, 196, 76}, {2, 78, 196, 20}},
        {PI_Left, {2, 2, 176, 96}, {178, 2, 20, 96}},
        {PI_Right, {22, 2, 176, 96}, {2, 2, 20, 96}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side);
        CGUIPullIn panel(0, 0, 200, 100, "P", row.side, 0);
        const tRect& c = panel.GetClientRect();
        EXPECT_TRUE(c.left == row.client.left && c.top == row.client.top && c.Width() == row.client.Width() &&
                    c.Height() == row.client.Height());
        tRect handle;
        EXPECT_TRUE(panel.GetHandleRect(handle));
        EXPECT_TRUE(handle.left == row.handle.left && handle.top == row.handle.top &&
                    handle.Width() == row.handle.Width() && handle.Height() == row.handle.Height());
    }
}

TEST_F(PullIn, HandleStripIsAGradientWithTheCaptionCentred)
{
    CGUIPullIn panel(0, 0, 100, 60, "P", PI_Right, 0);
    // The panel is 100×60 with its strip on the left. The strip is 20×56 inside the frame, and the
    // client quad is 100 - 4 - 20 = 76 wide and 60 - 4 = 56 high at x 22.
    panel.DisplayBackground(&renderer, 0, 0);
    std::vector<tDraw> draws = Draws(renderer);
    const tColor t2 = 0xFF0A246A, t26 = 0xFFA6CAF0, t9 = 0xFFFFFFFF;
    std::vector<tDraw> strip = {
        Mode(1),
        NoTexture(),
        {"FillRect", {2, 2, 20, 56, t2, t26, t2, t26}},
        Mode(6),
        Text("P", 8, 23, t9),
        Mode(6),
        Mode(2),
        Quad(22, 2, 76, 56, 0xFFD4D0C8),
    };
    ASSERT_GE(draws.size(), strip.size());
    EXPECT_EQ(std::vector<tDraw>(draws.begin(), draws.begin() + strip.size()), strip);
    // Besides the strip's gradient fill, the raised frame accounts for the other eight FillRect
    // calls.
    EXPECT_EQ(renderer.Count("FillRect"), 9u);  // the strip and the raised frame
    std::unique_ptr<CComponent> copy(static_cast<CComponent*>(panel.Clone()));
    EXPECT_EQ(copy->GetClassName(), "PullIn");
}

TEST_F(PullIn, HiddenDisabledPanelRefusesInputButIsStillPlaced)
{
    CGUIPullIn* panel = new CGUIPullIn(5, 5, 300, 200, "P", PI_Bottom, 0);
    panel->SetVisible(false);
    panel->Enable(false);
    Displayer().Add(panel);
    // A panel that is hidden and disabled is still placed at 460 when it is added.
    EXPECT_EQ(panel->GetLocation().y, 460);
    // A disabled panel reports the press as not handled.
    EXPECT_FALSE(panel->ProcessEvent(MouseEvent(CE_LeftDown, 10, 10, 1)));
    panel->Enable(true);
    EXPECT_TRUE(panel->IsEnabled());
}

}  // namespace
