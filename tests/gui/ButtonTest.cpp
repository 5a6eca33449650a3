// Push button, check box and radio button driven through the scripted input as a person would,
// with their output events as whole sequences and their drawing as exact call lists.
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/GuiFixture.h"

namespace {

using Buttons = GuiTest;

// One scripted mouse sample. It gives the absolute position and the button mask for input.Move,
// where 0 means no button is held.
struct tStep {
    int x, y, buttons;
};

// Pairs each event type with its source component, as trace.Types() returns them, so one
// comparison checks both the order of events and who raised them.
typedef std::vector<std::pair<int, CComponent*>> tTypes;

constexpr int L = Kelvra::MOUSE_LEFT;

TEST_F(Buttons, PushButtonMouseScriptsGiveTheirEventSequencesAndEndTheCapture)
{
    struct tCase {
        const char* name;
        std::vector<tStep> steps;
        std::vector<int> expected;
    };
    // The button covers x 10..110 and y 10..50, so (20, 20) and (30, 30) are inside and (300, 300)
    // is outside. Every script starts with a move without a button so the first sample is not
    // itself a press. In the last case the press starts outside, so the button reports only the
    // left-up of the release.
    const std::vector<tCase> cases = {
        {"click inside", {{20, 20, 0}, {20, 20, L}, {20, 20, 0}}, {OE_Pushed, OE_LeftDown, OE_Clicked, OE_LeftUp}},
        {"release outside",
         {{20, 20, 0}, {20, 20, L}, {300, 300, L}, {300, 300, 0}},
         {OE_Pushed, OE_LeftDown, OE_Released, OE_LeftUp}},
        {"out and back in",
         {{20, 20, 0}, {20, 20, L}, {300, 300, L}, {30, 30, L}, {30, 30, 0}},
         {OE_Pushed, OE_LeftDown, OE_Released, OE_Pushed, OE_Clicked, OE_LeftUp}},
        {"pressed elsewhere, released on it", {{300, 300, 0}, {300, 300, L}, {20, 20, L}, {20, 20, 0}}, {OE_LeftUp}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The button is handed to the root and never deleted directly. DeleteChildren and
        // FlushDeleted at the end of each case remove it.
        CGUIButton* button = new CGUIButton(10, 10, 100, 40, "OK", 0, 0);
        Displayer().Add(button);
        CEventTrace trace;
        trace.wanted = {OE_Pushed, OE_Released, OE_Clicked, OE_LeftDown, OE_LeftUp};
        Displayer().AddListener(&trace);
        for (const tStep& s : c.steps) {
            input.Move(s.x, s.y, s.buttons);
            // While a button is held after a push has been recorded, the button must own the
            // capture. The case that presses outside records no push first, so it never reaches
            // this check.
            if (s.buttons && trace.entries.size() && trace.entries[0].type == OE_Pushed) {
                EXPECT_EQ(Displayer().GetCapture(), button);
            }
        }
        // The trace is reduced to types so a case can compare the whole sequence, while every
        // entry must still come from this button.
        std::vector<int> types;
        for (const tTraceEntry& e : trace.entries) {
            types.push_back(e.type);
            EXPECT_EQ(e.source, button);
        }
        EXPECT_EQ(types, c.expected);
        // Every case, including a release outside, must end with the capture given up and the
        // button no longer pushed.
        EXPECT_EQ(Displayer().GetCapture(), nullptr);
        EXPECT_FALSE(button->IsPushed());
        Displayer().RemoveListener(&trace);
        // The reset between cases empties the root, runs the deferred deletions and sets the
        // remembered button mask back to 0. The next case's first sample then starts from no
        // button held.
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
        Displayer().SetPreviousButtons(0);
    }
}

TEST_F(Buttons, SpaceClicksOnReleaseReturnAtOnceAndDisabledButtonsIgnoreKeys)
{
    CGUIButton* button = new CGUIButton(10, 10, 100, 40, "OK", 0, 0);
    Displayer().Add(button);
    // Focus is taken so that the key presses below go to this button.
    button->TakeFocus();
    CEventTrace trace;
    trace.wanted = {OE_Pushed, OE_Released, OE_Clicked};
    Displayer().AddListener(&trace);

    input.KeyDown(KEY_Space);
    input.KeyDown(KEY_Space);  // held: repeats push nothing more
    input.KeyUp(KEY_Space);
    input.KeyDown(KEY_Return);
    // Space pushes on its first down, the repeated down adds nothing, and the key-up clicks.
    // Return clicks at once without any push, which gives push, click, click.
    EXPECT_EQ(trace.Types(), (tTypes{{OE_Pushed, button}, {OE_Clicked, button}, {OE_Clicked, button}}));
    // Events made by the keyboard carry all four parameters as zero.
    for (const tTraceEntry& e : trace.entries)
        EXPECT_TRUE(e.p1 == 0 && e.p2 == 0 && e.p3 == 0 && e.p4 == 0);

    trace.entries.clear();
    // While disabled, neither Return nor a full mouse click inside raises anything. After
    // re-enabling, Return clicks again, which shows the button kept its focus.
    button->Enable(false);
    input.KeyDown(KEY_Return);
    input.Move(20, 20, L);
    input.Move(20, 20, 0);
    EXPECT_TRUE(trace.entries.empty());
    button->Enable(true);
    input.KeyDown(KEY_Return);
    EXPECT_EQ(trace.Types(), (tTypes{{OE_Clicked, button}}));
    Displayer().RemoveListener(&trace);
}

TEST_F(Buttons, ButtonDisabledOrHiddenWhilePressedGivesUpTheMouse)
{
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        CGUIButton* button = new CGUIButton(10, 10, 100, 40, "OK", 0, 0);
        CGUIButton* other = new CGUIButton(200, 10, 100, 40, "Other", 0, 0);
        Displayer().Add(button);
        Displayer().Add(other);
        input.Move(20, 20, 0);
        input.Move(20, 20, L);
        ASSERT_EQ(Displayer().GetCapture(), button);
        // The button loses its enabled or visible state in the middle of a press. The release that
        // follows must still free the capture and clear the pushed state.
        if (hide)
            button->SetVisible(false);
        else
            button->Enable(false);
        input.Move(20, 20, 0);
        EXPECT_EQ(Displayer().GetCapture(), nullptr);
        EXPECT_FALSE(button->IsPushed());

        // The trace is attached only now, so it ignores the first press. The other button at x
        // 200..300 must then take a complete click, showing that no mouse state stayed stuck on
        // the first button.
        CEventTrace trace;
        trace.wanted = {OE_Clicked};
        Displayer().AddListener(&trace);
        input.Move(210, 20, 0);
        input.Move(210, 20, L);
        input.Move(210, 20, 0);
        EXPECT_EQ(trace.Types(), (tTypes{{OE_Clicked, other}}));
        Displayer().RemoveListener(&trace);
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
        Displayer().SetPreviousButtons(0);
    }
}

TEST_F(Buttons, PushButtonDrawsCaptionShiftedWhilePushedAndSunkenNextFrame)
{
    CGUIButton button(0, 0, 40, 20, "OK", 0, 0);
    // Slot 8 is the colour of the caption in its normal state and slot 14 its colour while pushed,
    // as the expected text colours show.
    button.SetColor(8, 0xFF000008);
    button.SetColor(14, 0xFF000014);
    EXPECT_EQ(button.GetEdge() & (EDGE_Raised | EDGE_Sunken), static_cast<uint32_t>(EDGE_Raised));
    // "OK" is 16 x 14, centred in the 36 x 16 client area.
    button.DisplayContent(&renderer, 100, 50);
    // The offset acts as the client origin: x is 100 + (36 − 16) / 2 = 110 and y is 50 + (16 − 14)
    // / 2 = 51.
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(6), Text("OK", 110, 51, 0xFF000008)}));

    renderer.ClearCalls();
    button.ModifyStyle(BTN_Pushed, 0);
    button.ModifyFlags(CF_Focused, 0);
    button.DisplayContent(&renderer, 100, 50);
    std::vector<tDraw> pushed = Draws(renderer);
    ASSERT_GE(pushed.size(), 2u);
    // Pushed, the caption moves one pixel right and down to (111, 52) and takes colour 14.
    EXPECT_EQ(pushed[1], Text("OK", 111, 52, 0xFF000014));
    EXPECT_GT(pushed.size(), 2u);  // the focus outline follows
    // Drawing the pushed state turns the edge from raised to sunken for the next frame.
    EXPECT_EQ(button.GetEdge() & (EDGE_Raised | EDGE_Sunken), static_cast<uint32_t>(EDGE_Sunken));

    // A flat-style button has no edge bits, and pushing it does not add any.
    CGUIButton flat(0, 0, 40, 20, "OK", 0, BTN_Flat);
    EXPECT_EQ(flat.GetEdge() & (EDGE_Raised | EDGE_Sunken | EDGE_Flat), 0u);
    flat.ModifyStyle(BTN_Pushed, 0);
    flat.DisplayContent(&renderer, 0, 0);
    EXPECT_EQ(flat.GetEdge() & (EDGE_Raised | EDGE_Sunken | EDGE_Flat), 0u);
}

TEST_F(Buttons, CheckBoxTogglesOnACompletedClickOnly)
{
    CGUICheckBox* box = new CGUICheckBox(10, 10, 100, 24, "Solid", 0, 0);
    Displayer().Add(box);
    CEventTrace trace;
    trace.wanted = {OE_Pushed, OE_Released, OE_Clicked};
    Displayer().AddListener(&trace);
    // The box covers x 10..110 and y 10..34. The third group presses inside, leaves, releases
    // outside and comes back, so it ends with push and release but no click.
    const std::vector<tStep> script = {
        {20, 20, 0}, {20, 20, L},   {20, 20, 0},                 // checks
        {20, 20, L}, {20, 20, 0},                                // unchecks
        {20, 20, L}, {300, 300, L}, {300, 300, 0}, {20, 20, 0},  // leaves while held: no toggle
    };
    for (const tStep& s : script)
        input.Move(s.x, s.y, s.buttons);
    // The first parameter of a click is the new checked state: 1 after checking and 0 after
    // unchecking. Pushes and releases carry zeros.
    std::vector<tTraceEntry> expected = {
        {OE_Pushed, box, 0, 0, 0, 0},  {OE_Clicked, box, 1, 0, 0, 0}, {OE_Pushed, box, 0, 0, 0, 0},
        {OE_Clicked, box, 0, 0, 0, 0}, {OE_Pushed, box, 0, 0, 0, 0},  {OE_Released, box, 0, 0, 0, 0},
    };
    EXPECT_EQ(trace.entries, expected);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(Displayer().GetCapture(), nullptr);

    trace.entries.clear();
    // Disabled, the box ignores the mouse and Space. SetChecked still changes its state, and it
    // raises no event.
    box->Enable(false);
    input.Move(20, 20, L);
    input.Move(20, 20, 0);
    box->TakeFocus();
    input.KeyDown(KEY_Space);
    EXPECT_TRUE(trace.entries.empty());
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(trace.entries.empty());
    Displayer().RemoveListener(&trace);
}

TEST_F(Buttons, CheckBoxDrawsASunkenBoxWithACrossOrItsImages)
{
    // A 100 x 16 box without border: box 12 (height - 4), inset 2.
    CGUICheckBox box(0, 0, 100, 16, "A", 0, 0);
    // Slot 5 fills the box, and slot 8 draws the caption and the cross.
    box.SetColor(5, 0xFF000005);
    box.SetColor(8, 0xFF000008);
    box.SetChecked(true);
    box.DisplayContent(&renderer, 10, 20);
    std::vector<tDraw> calls = Draws(renderer);
    // The box side is 16 − 4 = 12, inset by 2 from the origin (10, 20), which puts it at (12, 22).
    // The caption starts 18 pixels right of the origin, past the box.
    std::vector<tDraw> head = {Mode(3),     Mode(6), Text("A", 28, 21, 0xFF000008),
                               NoTexture(), Mode(2), Fill(12, 22, 12, 12, 0xFF000005)};
    // The count is 6 head calls, 10 for the sunken frame and 3 for the cross.
    ASSERT_EQ(calls.size(), head.size() + 10 + 3);  // the sunken frame: mode, no texture, eight lines
    EXPECT_EQ(std::vector<tDraw>(calls.begin(), calls.begin() + head.size()), head);
    // The diagonals run corner to corner, from 12 to 12 + 12 − 1 = 23 on each axis.
    std::vector<tDraw> cross = {NoTexture(),
                                {"DrawLine", {12, 22, 23, 33, 0xFF000008, 0}},
                                {"DrawLine", {23, 22, 12, 33, 0xFF000008, 0}}};
    EXPECT_EQ(std::vector<tDraw>(calls.end() - 3, calls.end()), cross);

    // Box on the right: the box stands at W - b, the caption at the client origin.
    renderer.ClearCalls();
    box.ModifyStyle(CHK_BoxRight, 0);
    box.SetChecked(false);
    box.DisplayContent(&renderer, 0, 0);
    EXPECT_EQ(Draws(renderer)[2], Text("A", 0, 1, 0xFF000008));
    // With the box on the right, the fill starts at 100 − 12 = 88 plus the 2-pixel inset. The
    // caption moves to the client origin, at y 1.
    EXPECT_EQ(renderer.Calls("FillRect")[0].ints[0], 2 + 88);

    // Images: the box takes visual 7's height; no frame and no cross.
    renderer.ClearCalls();
    tTextureHeader texture;
    box.SetCustomVisual(CV_Checked, tImageSection(&texture, 0, 0, 10, 10, 0));
    box.SetCustomVisual(CV_Unchecked, tImageSection(&texture, 0, 0, 10, 10, 0));
    box.SetChecked(true);
    // With both images set, the checked image is drawn exactly once, and there is no fill and no
    // lines.
    box.DisplayContent(&renderer, 0, 0);
    EXPECT_EQ(renderer.Count("FillRect"), 0u);
    EXPECT_EQ(renderer.Count("DrawLine"), 0u);
    std::vector<tRenderCall> sections = renderer.Calls("DrawSection");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].ints, (std::vector<int64_t>{3 + 90, 3, 0xFFFFFFFF, -1, -1, -1}));

    // Lower than 4 pixels: an empty box, never a negative size.
    CGUICheckBox tiny(0, 0, 30, 2, 0);
    renderer.ClearCalls();
    tiny.DisplayContent(&renderer, 0, 0);
    for (const tRenderCall& c : renderer.Calls("FillRect"))
        EXPECT_TRUE(c.ints[2] >= 0 && c.ints[3] >= 0);
    EXPECT_EQ(renderer.negativeSizes, 0);
}

TEST_F(Buttons, RadioButtonsUnderOneParentFormAGroup)
{
    CGUIComponent* panel = new CGUIComponent(0, 0, 400, 200, 0);
    Displayer().Add(panel);
    std::vector<CGUIRadioButton*> radios;
    for (int i = 0; i < 3; ++i) {
        // The radios stand at x 10, 110 and 210, each 80 wide and spanning y 10..30. The check box
        // shares their parent but is not part of the group.
        radios.push_back(new CGUIRadioButton(10 + 100 * i, 10, 80, 20, "R", 0));
        panel->Add(radios.back());
    }
    CGUICheckBox* box = new CGUICheckBox(10, 100, 80, 20, "C", 0, 0);
    panel->Add(box);
    // Two radios and the box are checked before the click. The click on radios[1] must clear every
    // other radio and leave the check box alone.
    radios[0]->SetChecked(true);
    radios[2]->SetChecked(true);
    box->SetChecked(true);
    CEventTrace trace;
    trace.wanted = {OE_Pushed, OE_Released, OE_Clicked};
    Displayer().AddListener(&trace);

    input.Move(130, 20, 0);
    input.Move(130, 20, L);
    input.Move(130, 20, 0);
    EXPECT_EQ(trace.entries,
              (std::vector<tTraceEntry>{{OE_Pushed, radios[1], 0, 0, 0, 0}, {OE_Clicked, radios[1], 1, 0, 0, 0}}));
    EXPECT_FALSE(radios[0]->IsChecked());
    EXPECT_TRUE(radios[1]->IsChecked());
    EXPECT_FALSE(radios[2]->IsChecked());
    EXPECT_TRUE(box->IsChecked());

    // Clicking a checked one raises no click.
    trace.entries.clear();
    // A press on the already checked radio gives only the push.
    input.Move(130, 20, L);
    input.Move(130, 20, 0);
    EXPECT_EQ(trace.Types(), (tTypes{{OE_Pushed, radios[1]}}));

    // A disabled one swallows input but still takes commands.
    trace.entries.clear();
    radios[0]->Enable(false);
    input.Move(30, 20, 0);
    input.Move(30, 20, L);
    input.Move(30, 20, 0);
    EXPECT_TRUE(trace.entries.empty());
    radios[0]->Enable(true);
    EXPECT_TRUE(radios[0]->IsEnabled());
    input.Move(31, 20, 0);  // the moves it swallowed did not tell it the mouse is inside
    input.Move(30, 20, L);
    input.Move(30, 20, 0);
    EXPECT_EQ(trace.Types(), (tTypes{{OE_Pushed, radios[0]}, {OE_Clicked, radios[0]}}));
    // Checking radios[0] by clicking it clears radios[1].
    EXPECT_FALSE(radios[1]->IsChecked());
    Displayer().RemoveListener(&trace);
}

TEST_F(Buttons, RadioButtonDrawsInThemeColoursAndRegistryMakesAllThree)
{
    // The theme colours are given without alpha, and the caption and fill come out with a full
    // alpha byte.
    Displayer().SetThemeColor(5, 0x00000005);
    Displayer().SetThemeColor(8, 0x00000008);
    CGUIRadioButton radio(0, 0, 60, 16, "R", 0);
    radio.SetChecked(true);
    radio.DisplayContent(&renderer, 0, 0);
    // The radio's box is the full height of 16 at the origin, and the caption stands at x 20.
    std::vector<tDraw> expected = {Mode(3),
                                   Mode(6),
                                   Text("R", 20, 1, 0xFF000008),
                                   NoTexture(),
                                   Mode(2),
                                   Fill(0, 0, 16, 16, 0xFF000005),
                                   NoTexture(),
                                   {"DrawLine", {0, 0, 15, 15, 0xFF000000, 0}},
                                   {"DrawLine", {15, 0, 0, 15, 0xFF000000, 0}}};
    EXPECT_EQ(Draws(renderer), expected);

    struct {
        const char* name;
        int width, height;
    } classes[] = {{"Button", 20, 20}, {"CheckBox", 0, 0}, {"RadioButton", 20, 20}};
    for (const auto& c : classes) {
        // These components are never added to the root, so the unique_ptr owns them and the
        // copies.
        std::unique_ptr<CComponent> made(static_cast<CComponent*>(Displayer().Create(c.name)));
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->GetClassName(), c.name);
        EXPECT_EQ(made->GetWidth(), c.width);
        EXPECT_EQ(made->GetHeight(), c.height);
        EXPECT_TRUE(made->GetFlags() & CF_TabStop);
        std::unique_ptr<CComponent> copy(static_cast<CComponent*>(made->Clone()));
        EXPECT_EQ(copy->GetClassName(), c.name);
    }
}

}  // namespace
