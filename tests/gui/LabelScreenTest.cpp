// Label and screen: the two passive widgets.
#include "gui/GuiFixture.h"
#include "gui/Label.h"
#include "gui/Screen.h"

namespace {

using LabelScreen = GuiTest;

TEST_F(LabelScreen, LabelDrawsItsCaptionInTextColourWithItsAlignment)
{
    CGUILabel label(0, 0, 100, 20, "Name", 0);
    label.SetColor(8, 0xFF080808);
    label.DisplayContent(&renderer, 10, 20);
    // "Name" is 32 wide and 14 high, centred in the 100 x 20 client area (no border).
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(3), Mode(6), Text("Name", 10 + 34, 20 + 3, 0xFF080808)}));

    renderer.ClearCalls();
    CGUILabel right(0, 0, 100, 20, TXT_Right | TXT_Top, "Name", 0);
    right.SetColor(8, 0xFF080808);
    right.ModifyStyle(LABEL_Scaled, 0);
    right.DisplayContent(&renderer, 0, 0);
    std::vector<tRenderCall> scaled = renderer.Calls("DrawTextScaled");
    ASSERT_EQ(scaled.size(), 1u);
    // Right and top alignment put "Name" at x 100 - 32 = 68 and y 0, drawn at scale 1.0.
    EXPECT_EQ(scaled[0].ints, (std::vector<int64_t>{68, 0, 0xFF080808, 0, 0, 0}));
    EXPECT_EQ(scaled[0].floats[0], 1.0f);

    renderer.ClearCalls();
    // Without a font only the first render-mode call remains and no text is drawn.
    label.SetFont(nullptr);
    label.DisplayContent(&renderer, 0, 0);
    EXPECT_EQ(Draws(renderer), std::vector<tDraw>{Mode(3)});
}

TEST_F(LabelScreen, LabelTakesClicksButNeverTheFocus)
{
    CGUILabel* label = new CGUILabel(0, 0, 100, 20, "Name", 0);
    CGUILabel* raised = new CGUILabel(0, 30, 100, 20, "R", 0);
    Displayer().Add(label);
    Displayer().Add(raised);
    CEventTrace trace;
    trace.wanted = {OE_LeftDown, OE_LeftUp};
    Displayer().AddListener(&trace);
    // The press and release at (10, 10) fall inside the first label only; the second starts at y
    // 30.
    input.Move(10, 10, Kelvra::MOUSE_LEFT);
    input.Move(10, 10, 0);
    EXPECT_EQ(trace.Types(), (std::vector<std::pair<int, CComponent*>>{{OE_LeftDown, label}, {OE_LeftUp, label}}));
    // The click is reported, but the focus stays empty because labels carry CF_NoClickFocus.
    EXPECT_EQ(Displayer().GetFocus(), nullptr);

    CGUILabel fresh(0, 0, 10, 10, "x", 0);
    EXPECT_EQ(fresh.GetFlags() & (CF_TabStop | CF_NoClickFocus), static_cast<uint32_t>(CF_NoClickFocus));
    EXPECT_EQ(fresh.GetClassName(), "Label");
    EXPECT_EQ(fresh.GetTextAlignment(), static_cast<uint32_t>(TXT_HCenter | TXT_VCenter));
    // Neither label has CF_TabStop, so tab search finds no stop in the displayer.
    EXPECT_EQ(Displayer().FindNextTabStop(nullptr, false), nullptr);
}

TEST_F(LabelScreen, ScreenDrawsOnlyItsChildrenAndKeepsItsSize)
{
    CGUIScreen* screen = new CGUIScreen(0, 0, 640, 480, 0);
    CGUILabel* label = new CGUILabel(10, 10, 60, 20, "Hi", 0);
    Displayer().Add(screen);
    screen->Add(label);
    // One frame runs the update pass and then the drawing pass over the whole tree.
    Frame(0.02f);
    // The screen has EDGE_NoBackground, so the single quad and the single text both come from the
    // label.
    EXPECT_EQ(renderer.Count("DrawQuad"), 1u);  // the label's background only
    EXPECT_EQ(renderer.Calls("DrawText").size(), 1u);
    EXPECT_EQ(screen->GetWidth(), 640);
    EXPECT_TRUE(screen->GetEdge() & EDGE_NoBackground);
    // The clones are not added to the displayer, which deletes only its children in TearDown, so
    // unique_ptr frees them.
    std::unique_ptr<CComponent> copy(static_cast<CComponent*>(screen->Clone()));
    EXPECT_EQ(copy->GetClassName(), "Screen");
    std::unique_ptr<CComponent> labelCopy(static_cast<CComponent*>(label->Clone()));
    EXPECT_EQ(labelCopy->GetClassName(), "Label");
    EXPECT_EQ(labelCopy->GetCaption(), "Hi");
}

}  // namespace
