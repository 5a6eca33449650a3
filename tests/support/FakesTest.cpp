// The shared fakes behave as the real plug-ins do where tests rely on it: presses latch per
// update, mouse positions pack as the input events carry them, and renderer fonts die on reset.
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that the shared fakes behave the way other tests depend on. In FakeInput, a press becomes
// visible only after the next Update and lasts for exactly one Update, and listener events arrive
// at once with the mouse position packed into value1. In FakeRenderer, drawing with a default font
// that Reset deleted is counted, and each recorded call keeps the mode and viewport that were
// current when it was made. EventRecorder keeps a copy of every input event in arrival order, so
// the event test can inspect them after all the calls.
class EventRecorder : public EventListener<Kelvra::tInputEvent> {
public:
    bool ProcessEvent(const Kelvra::tInputEvent& event) override
    {
        events.push_back(event);
        return true;
    }
    std::vector<Kelvra::tInputEvent> events;
};

}  // namespace

TEST(FakeInput, PressLatchesAtTheNextUpdateForOneFrame)
{
    FakeInput input;
    // Only this one key is mapped, which is why jump + 1 serves as an unmapped id further down.
    int jump = input.MapKey(Kelvra::KEY_RCONTROL);
    input.PressKey(Kelvra::KEY_P);
    // KeyDown acts at once, so the mapped key reads as down before any Update, while the PressKey
    // above waits for Update.
    input.KeyDown(Kelvra::KEY_RCONTROL);
    EXPECT_FALSE(input.WasKeyPressed(Kelvra::KEY_P));
    EXPECT_FALSE(input.IsKeyDown(Kelvra::KEY_P));
    EXPECT_TRUE(input.IsMappedKeyDown(jump));

    input.Update(0.05f);
    EXPECT_TRUE(input.WasKeyPressed(Kelvra::KEY_P));
    EXPECT_TRUE(input.WasMappedKeyPressed(jump));
    EXPECT_FALSE(input.WasMappedKeyPressed(jump + 1));

    // The second Update ends the one-frame press, but the key held since KeyDown stays down.
    input.Update(0.05f);
    EXPECT_FALSE(input.WasKeyPressed(Kelvra::KEY_P));
    EXPECT_FALSE(input.WasMappedKeyPressed(jump));
    EXPECT_TRUE(input.IsMappedKeyDown(jump));
}

TEST(FakeInput, SendsEventsAtOnceWithThePackedMousePosition)
{
    FakeInput input;
    EventRecorder recorder;
    input.AddListener(&recorder);
    input.Move(300, -2, Kelvra::MOUSE_LEFT);
    input.Wheel(true);
    input.KeyDown(Kelvra::KEY_LEFT, Kelvra::MOD_SHIFT);
    input.Char('a');

    ASSERT_EQ(4u, recorder.events.size());
    const Kelvra::tInputEvent& move = recorder.events[0];
    EXPECT_EQ(Kelvra::INPUT_MOUSE_MOVE, move.type);
    // value1 carries x in the high 16 bits and y in the low 16 bits, signed: for (300, -2) the
    // high part is 300 and the low part 0xFFFE casts back to -2.
    EXPECT_EQ(300, move.value1 >> 16);
    EXPECT_EQ(-2, static_cast<int16_t>(move.value1 & 0xFFFF));
    EXPECT_EQ(Kelvra::MOUSE_LEFT, move.value2);
    EXPECT_EQ(Kelvra::INPUT_WHEEL_UP, recorder.events[1].type);
    // The wheel event reuses the packed position of the last move.
    EXPECT_EQ(move.value1, recorder.events[1].value1);
    EXPECT_EQ(Kelvra::INPUT_KEY_DOWN, recorder.events[2].type);
    EXPECT_EQ(Kelvra::KEY_LEFT, recorder.events[2].value1);
    EXPECT_EQ(Kelvra::MOD_SHIFT, recorder.events[2].value2);
    EXPECT_EQ(Kelvra::INPUT_CHAR, recorder.events[3].type);
    EXPECT_EQ('a', recorder.events[3].value2);
    tPoint at;
    EXPECT_EQ(&at, input.GetMousePosition(&at));
    EXPECT_EQ(tPoint(300, -2), at);
    input.RemoveListener(&recorder);
}

TEST(FakeRenderer, FlagsTextDrawnWithADefaultFontAResetDeleted)
{
    FakeRenderer renderer;
    KFont* font = renderer.CreateDefaultFont();
    renderer.DrawText(font, 4, 465, "_", 0xFFFFFFFF, 0.0f);
    EXPECT_EQ(0, renderer.staleFontUses);
    // Reset deletes the font handed out above, so drawing again with the same pointer counts as
    // one stale use.
    renderer.Reset();
    renderer.DrawText(font, 4, 465, "_", 0xFFFFFFFF, 0.0f);
    EXPECT_EQ(1, renderer.staleFontUses);
}

TEST(FakeRenderer, RecordsTheStateCurrentAtEachCall)
{
    FakeRenderer renderer;
    tViewport clip;
    clip.X = 10;
    clip.Width = 20;
    clip.Height = 30;
    renderer.SetRenderMode(KRenderer::MODE_FLAT);
    renderer.SetViewport(&clip);
    // The height of -1 is still recorded and is counted in negativeSizes. The ints hold x, y,
    // width, height and then the four colours, with 0xFF00FF00 staying positive in int64.
    renderer.FillRect(0, 0, 5, -1, 0xFF00FF00, 0, 0, 0, 0.0f);

    std::vector<tRenderCall> fills = renderer.Calls("FillRect");
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(KRenderer::MODE_FLAT, fills[0].mode);
    EXPECT_EQ(10u, fills[0].viewport.X);
    EXPECT_EQ(30u, fills[0].viewport.Height);
    EXPECT_EQ((std::vector<int64_t>{0, 0, 5, -1, 0xFF00FF00, 0, 0, 0}), fills[0].ints);
    EXPECT_EQ(1, renderer.negativeSizes);
}
