// Slider and scroll bar: the value and thumb arithmetic as tables, and both driven through the
// scripted input (drag, track clicks, wheel, keys, arrows) with their events as sequences.
#include "gui/GuiFixture.h"
#include "gui/ScrollBar.h"

#include <climits>

namespace {

using ScrollBars = GuiTest;
constexpr int L = Kelvra::MOUSE_LEFT;

TEST_F(ScrollBars, SliderValueAndThumbOffsetConvertThroughTheTrack)
{
    struct tCase {
        const char* name;
        int w, h;
        uint32_t style;
        int full, thumb;  // SetRange
        int offset;       // SetThumbOffset
        int wantOffset, wantValue, wantThumb;
    };
    // A 120-high slider with a 20 thumb has a 100-pixel track, and value = offset × full / track,
    // rounded toward zero: 40 × 3 / 100 = 1. The offset is clamped to the track. In the huge case,
    // 1999999000 × 2000000000 / 1999999980 gives 1999999019. The product is far beyond 32 bits, so
    // this case checks that the arithmetic does not overflow.
    const tCase cases[] = {
        {"vertical middle", 20, 120, 0, 100, 20, 50, 50, 50, 20},
        {"vertical past the end", 20, 120, 0, 100, 20, 500, 100, 100, 20},
        {"before the start", 20, 120, 0, 100, 20, -7, 0, 0, 20},
        {"rounding toward zero", 20, 120, 0, 3, 20, 40, 40, 1, 20},
        {"thumb 0 becomes 20", 20, 120, 0, 100, 0, 100, 100, 100, 20},
        {"both 0: no thumb, no value", 20, 120, 0, 0, 0, 60, 60, 0, 0},
        {"negative full length runs backwards", 20, 120, 0, -100, 20, 25, 25, -25, 20},
        {"horizontal thumb longer than slider", 30, 20, SLD_Horizontal, 100, 50, 10, -20, 100, 50},
        {"vertical thumb longer than slider", 20, 30, 0, 100, 50, 10, 0, 0, 50},
        {"zero track", 20, 20, 0, 100, 20, 5, 0, 0, 20},
        {"huge values do not overflow", 20, 2000000000, 0, 2000000000, 20, 1999999000, 1999999000, 1999999019, 20},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUISlider slider(0, 0, c.w, c.h, c.style, 0);
        slider.SetRange(c.full, c.thumb);
        slider.SetThumbOffset(c.offset);
        EXPECT_EQ(slider.GetThumbOffset(), c.wantOffset);
        EXPECT_EQ(slider.GetValue(), c.wantValue);
        EXPECT_EQ(slider.GetThumbLength(), c.wantThumb);
    }

    // SetValue limits to the range and places the thumb; SetRange re-derives the value.
    CGUISlider slider(0, 0, 20, 120, 0, 0);
    slider.SetRange(100, 20);
    // SetValue clamps 1000 to the full length 100, and the thumb goes to the end of the track.
    slider.SetValue(1000);
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_EQ(slider.GetThumbOffset(), 100);
    slider.SetRange(200, 20);  // offset 50 under the new lengths: value 100 again
    EXPECT_EQ(slider.GetThumbOffset(), 50);
    EXPECT_EQ(slider.GetValue(), 100);
    // ScrollBy(INT_MAX) clamps at 200 without wrapping.
    slider.ScrollBy(INT_MAX);
    EXPECT_EQ(slider.GetValue(), 200);
    slider.SetRange(0, 0);
    tRect r;
    slider.GetThumbRect(r);
    // With no range the thumb rect covers the whole 20×120 slider.
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 20 && r.bottom == 120);
}

TEST_F(ScrollBars, ScrollBarRangeKeepsItsTwoMeaningsOfTheRange)
{
    // Two 20-pixel arrows leave a 120-pixel slider.
    CGUIScrollBar bar(0, 0, 20, 160, 0, 0);  // slider height 120
    CGUISlider* slider = bar.GetSlider();
    EXPECT_EQ(slider->GetThumbLength(), 20);
    EXPECT_EQ(slider->GetFullLength(), 100);

    struct tCase {
        int min, max, visible;
        int wantVisible, wantFull, wantThumb;
    };
    // SetRange sets the full length to max - min and the thumb to visible × 120 / (visible + max -
    // min). For example, 0..10 with visible 30 gives full 10 and thumb 30 × 120 / 40 = 90. A
    // visible area of 0 keeps the current area, which starts at 20. When the denominator is 0 the
    // slider gets SetRange(0, 0).
    const tCase cases[] = {
        {0, 100, 0, 20, 100, 20 * 120 / 120},
        {0, 100, 20, 20, 100, 20},
        {5, 5, 0, 20, 0, 120},
        {0, 10, 30, 30, 10, 90},
        {20, 0, 20, 20, 0, 0},  // visible + max - min = 0: SetRange(0, 0)
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " visible " << c.visible);
        bar.SetRange(c.min, c.max, c.visible);
        EXPECT_EQ(bar.GetVisibleArea(), c.wantVisible);
        EXPECT_EQ(slider->GetFullLength(), c.wantFull);
        EXPECT_EQ(slider->GetThumbLength(), c.wantThumb);
    }

    // A resize treats the range as content: 0..10 with visible 20 gives full length -10.
    bar.SetRange(0, 10, 0);
    bar.Resize(20, 160);
    // Resize uses full = range - visible and thumb = visible × height / range, so 10 - 20 = -10
    // and 20 × 120 / 10 = 240.
    EXPECT_EQ(slider->GetFullLength(), -10);
    EXPECT_EQ(slider->GetThumbLength(), 240);
    bar.SetRange(5, 5, 0);
    bar.SetVisibleArea(50);  // max equals min: nothing more
    EXPECT_EQ(bar.GetVisibleArea(), 50);
    EXPECT_EQ(slider->GetFullLength(), 0);

    // Degenerate bars lay out without dividing by zero.
    CGUIScrollBar tiny(0, 0, 0, 0, SB_Horizontal, 0);
    // A 0×0 bar with an empty range lays out, and ScrollBy leaves its position at 0.
    tiny.SetRange(0, 0, 0);
    tiny.SetVisibleArea(0);
    tiny.ScrollBy(5);
    EXPECT_EQ(tiny.GetPosition(), 0);
}

TEST_F(ScrollBars, ArrowsKeysWheelAndDragEachReportOneScrollChange)
{
    // The arrows cover y 0 to 20 and 140 to 160 on this bar.
    CGUIScrollBar* bar = new CGUIScrollBar(100, 0, 20, 160, 0, 0);  // slider at y 20..140
    Displayer().Add(bar);
    bar->SetRange(0, 100, 20);  // thumb 20, track 100
    CEventTrace trace;
    trace.wanted = {OE_ScrollChanged};
    Displayer().AddListener(&trace);
    auto positions = [&] {
        std::vector<intptr_t> out;
        for (const tTraceEntry& e : trace.entries)
            out.push_back(e.p1);
        trace.entries.clear();
        return out;
    };

    // A click on the second arrow moves 0 to 1, and the first click on the first arrow moves it
    // back to 0.
    input.Move(110, 150, 0);  // second arrow
    input.Move(110, 150, L);
    input.Move(110, 150, 0);
    input.Move(110, 10, L);  // first arrow, twice
    input.Move(110, 10, 0);
    input.Move(110, 10, L);
    input.Move(110, 10, 0);
    EXPECT_EQ(positions(), (std::vector<intptr_t>{1, 0}));  // the second click at 0 changes nothing

    bar->TakeFocus();
    // Seven keys give six reports: steps of 1 and 10, then the two ends 100 and 0. The last key,
    // pressed at 0, changes nothing.
    for (int key : {208, 209, 81, 201, 207, 199, 200})
        input.KeyDown(key);
    EXPECT_EQ(positions(), (std::vector<intptr_t>{1, 11, 21, 11, 100, 0}));

    input.Move(110, 100, 0);
    input.Wheel(true);
    // One wheel notch over the bar scrolls from 0 to 3.
    EXPECT_EQ(positions(), (std::vector<intptr_t>{3}));

    // Drag the thumb (now at offset 3) from y 25 down past the end, and release outside.
    CEventTrace local;
    local.wanted = {OE_ThumbReleased};
    bar->GetSlider()->AddEventHandler(OE_ThumbReleased, local.Handler());
    bar->SetPosition(0);
    positions();
    input.Move(110, 25, 0);
    // The thumb at offset 0 spans y 20 to 40, so pressing at 25 grabs it and the slider takes the
    // capture.
    input.Move(110, 25, L);
    EXPECT_EQ(Displayer().GetCapture(), bar->GetSlider());
    input.Move(110, 75, L);
    input.Move(400, 400, L);
    input.Move(400, 400, 0);
    // Dragging down 50 pixels gives 50 × 100 / 100 = 50. Going far past the end clamps at 100.
    // Releasing outside the bar still raises one OE_ThumbReleased and frees the capture.
    EXPECT_EQ(positions(), (std::vector<intptr_t>{50, 100}));
    EXPECT_EQ(local.entries.size(), 1u);
    EXPECT_EQ(Displayer().GetCapture(), nullptr);

    // Track clicks page once per click; the bar's slider was made 0 high, so its page step is 1.
    input.Move(110, 30, 0);
    input.Move(110, 30, L);
    input.Move(110, 30, 0);
    // A click above the thumb at 100 pages back by 1, to 99.
    EXPECT_EQ(positions(), (std::vector<intptr_t>{99}));
    Displayer().RemoveListener(&trace);
}

TEST_F(ScrollBars, ReversedRangeRunsBackwardsAndDisabledSliderDropsItsDrag)
{
    CGUIScrollBar* bar = new CGUIScrollBar(0, 0, 20, 160, 0, 0);
    Displayer().Add(bar);
    // With min 100 and max 0 the range runs backwards, so the key that added 1 before now takes 50
    // to 49.
    bar->SetRange(100, 0, 20);
    bar->SetPosition(50);
    bar->TakeFocus();
    input.KeyDown(208);
    EXPECT_EQ(bar->GetPosition(), 49);
    input.KeyDown(199);
    EXPECT_EQ(bar->GetPosition(), 0);
    input.KeyDown(207);
    EXPECT_EQ(bar->GetPosition(), 100);

    CGUISlider* slider = new CGUISlider(100, 0, 20, 120, 0, 0);
    Displayer().Add(slider);
    slider->SetRange(100, 20);
    input.Move(110, 5, 0);
    input.Move(110, 5, L);
    ASSERT_EQ(Displayer().GetCapture(), slider);
    // Disabling the slider during a drag drops the capture on the next move, and the value stays
    // at 0.
    slider->Enable(false);
    input.Move(110, 50, L);
    EXPECT_EQ(Displayer().GetCapture(), nullptr);
    EXPECT_EQ(slider->GetValue(), 0);
    slider->Enable(true);
    EXPECT_TRUE(slider->IsEnabled());
}

TEST_F(ScrollBars, SliderDrawsItsThumbAndRegistryMakesBoth)
{
    CGUISlider slider(0, 0, 20, 120, 0, 0);
    slider.SetColor(13, 0xFF00000D);
    slider.SetRange(100, 20);
    slider.SetValue(50);
    slider.DisplayContent(&renderer, 10, 20);
    // Value 50 puts the thumb at offset 50, so the 20×20 fill is at y 20 + 50 = 70.
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(2), Fill(10, 70, 20, 20, 0xFF00000D)}));

    renderer.ClearCalls();
    tTextureHeader texture;
    texture.format = 7;
    slider.SetCustomVisual(CV_SliderThumb, tImageSection(&texture, 0, 0, 8, 8, 0));
    slider.DisplayContent(&renderer, 10, 20);
    // A custom thumb image replaces the fill and is drawn at the same place, in white.
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(6), Section(10, 70, 0xFFFFFFFF, -1, -1)}));

    for (const char* name : {"Slider", "Scrollbar"}) {
        std::unique_ptr<CComponent> made(static_cast<CComponent*>(Displayer().Create(name)));
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->GetClassName(), name);
        // Both registry-made widgets default to a width of 20.
        EXPECT_EQ(made->GetWidth(), 20);
    }
}

}  // namespace

namespace {

TEST_F(ScrollBars, StandaloneSliderPagesByATenthAndWheelsByItsStep)
{
    CGUISlider* slider = new CGUISlider(0, 0, 20, 120, 0, 0);  // page step 12, track 100
    Displayer().Add(slider);
    slider->SetRange(100, 20);
    CEventTrace trace;
    trace.wanted = {OE_ValueChanged};
    Displayer().AddListener(&trace);
    input.Move(10, 110, 0);
    input.Move(10, 110, Kelvra::MOUSE_LEFT);  // below the thumb
    input.Move(10, 110, 0);
    input.Wheel(true);
    input.Wheel(false);
    std::vector<intptr_t> values;
    for (const tTraceEntry& e : trace.entries)
        values.push_back(e.p1);
    // A click below the thumb adds the page step, 0 + 12. One wheel notch adds 3, giving 15, and
    // the other wheel direction takes 3 back to 12.
    EXPECT_EQ(values, (std::vector<intptr_t>{12, 15, 12}));
    Displayer().RemoveListener(&trace);
}

}  // namespace
