// The input plug-in's core driven by real window messages from the headless backend: key
// codes, presses latched per update, mapped keys, modifiers, the mouse and the GUI events.
#include "dxinput/core/InputState.h"

#include "app/KInput.h"
#include "support/RecordingWindow.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

using Kelvra::tInputEvent;

namespace {

// Each test starts from a new window and a new CInputState. The window's answers hand each routed
// message to the state, and every event the state returns piles up in events until Pump takes
// them.
class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A visible 320 by 240 popup at the origin; the mouse positions used below, none above 60,
        // fall inside it.
        window = recorder.Create("input", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240);
        // Only these messages reach HandleMessage. A message left off this list gives no events in
        // any test, so a new kind of input the state handles must be added here as well.
        const UINT routed[] = {WM_KEYDOWN,     WM_KEYUP,     WM_SYSKEYDOWN,  WM_SYSKEYUP,  WM_CHAR,       WM_MOUSEMOVE,
                               WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL, WM_KILLFOCUS};
        for (UINT message : routed)
            recorder.Answer(message, [this, message](HWND, WPARAM wParam, LPARAM lParam) {
                for (const tInputEvent& event : state.HandleMessage(message, wParam, lParam))
                    events.push_back(event);
                // Every routed message is answered with 0, whatever the state made of it.
                return LRESULT(0);
            });
        // Whatever creating the window queued is delivered and its events are thrown away, so each
        // test sees only the events it causes.
        PumpWaiting();
        events.clear();
    }

    // Delivers what the hooks queued and returns the events it gave.
    std::vector<tInputEvent> Pump()
    {
        PumpWaiting();
        std::vector<tInputEvent> taken;
        // Swapping hands over the collected events and leaves events empty, so the next Pump
        // returns only what was delivered after this one.
        taken.swap(events);
        return taken;
    }

    // Keeps the events of one type in the order they were given, so index 0 is the first such
    // event.
    static std::vector<tInputEvent> OfType(const std::vector<tInputEvent>& all, int type)
    {
        std::vector<tInputEvent> some;
        for (const tInputEvent& event : all)
            if (event.type == type)
                some.push_back(event);
        return some;
    }

    // Mirrors the word the state gives for a position, with x in the high 16 bits and y in the low
    // 16: Packed(30, 40) is 30 * 65536 + 40 = 1966120. x goes through unsigned so that a negative
    // x shifts without undefined behaviour, and y is masked so its sign bits cannot spill into x.
    static int Packed(int x, int y) { return static_cast<int>((static_cast<unsigned>(x) << 16) | (y & 0xFFFF)); }

    MessageRecorder recorder;
    HWND window = nullptr;
    CInputState state;
    // Filled by the answers installed in SetUp and emptied by each Pump.
    std::vector<tInputEvent> events;
};

}  // namespace

TEST_F(InputStateTest, KeysComeOutAsScanCodesWithTheExtendedBitAsHighBit)
{
    struct Case {
        int virtualKey;
        int code;
    };
    // Each virtual key is paired with the code the state must give for it. The arrows, Page Up and
    // Page Down share scan codes with keypad keys and differ only by the extended flag: VK_UP and
    // VK_NUMPAD8 both have scan 72, and the extended up arrow comes out as 72 + 128 = 200 while
    // keypad 8 stays 72.
    const Case byVirtualKey[] = {
        {VK_UP, 200},     {VK_LEFT, 203},   {VK_RIGHT, 205}, {VK_DOWN, 208},   {VK_HOME, 199},
        {VK_END, 207},    {VK_PRIOR, 201},  {VK_NEXT, 209},  {VK_DELETE, 211}, {VK_NUMPAD9, 73},
        {VK_NUMPAD3, 81}, {VK_NUMPAD8, 72}, {VK_ESCAPE, 1},  {VK_F3, 61},      {VK_RETURN, 28},
        {VK_SPACE, 57},   {'P', 25},        {'A', 30},       {VK_BACK, 14},    {VK_CONTROL, 29},
    };
    for (const Case& c : byVirtualKey) {
        plat::test::KeyDown(c.virtualKey);
        std::vector<tInputEvent> down = OfType(Pump(), Kelvra::INPUT_KEY_DOWN);
        // ASSERT stops this case before down[0] is read when any other number of events came; the
        // virtual key is printed to name the failing case.
        ASSERT_EQ(down.size(), 1u) << c.virtualKey;
        EXPECT_EQ(down[0].value1, c.code) << c.virtualKey;
        // IsKeyDown is asked with the same code the event carried, so the event and the held state
        // are checked against one value.
        EXPECT_TRUE(state.IsKeyDown(c.code)) << c.virtualKey;
        plat::test::KeyUp(c.virtualKey);
        std::vector<tInputEvent> up = OfType(Pump(), Kelvra::INPUT_KEY_UP);
        ASSERT_EQ(up.size(), 1u) << c.virtualKey;
        EXPECT_EQ(up[0].value1, c.code);
        EXPECT_FALSE(state.IsKeyDown(c.code)) << c.virtualKey;
    }

    // Keys only reachable by scan code: keypad Enter and right Ctrl are the extended ones.
    const struct {
        int scan;
        bool extended;
        int code;
    } byScan[] = {{0x1C, true, 156}, {0x1D, true, 157}, {0x1C, false, 28}, {0x36, false, 54}};
    for (const auto& c : byScan) {
        plat::test::KeyByScan(c.scan, c.extended, true);
        // Only the held state is checked here, so the events of this pump are dropped.
        Pump();
        EXPECT_TRUE(state.IsKeyDown(c.code)) << c.code;
        plat::test::KeyByScan(c.scan, c.extended, false);
        Pump();
        EXPECT_FALSE(state.IsKeyDown(c.code)) << c.code;
    }
}

TEST_F(InputStateTest, PressesAreLatchedFromOneUpdateToTheNext)
{
    plat::test::KeyDown('W');
    plat::test::KeyDown('W');  // auto-repeat: still one press
    Pump();
    EXPECT_TRUE(state.IsKeyDown(Kelvra::KEY_W));
    EXPECT_FALSE(state.WasKeyPressed(Kelvra::KEY_W)) << "reported only once an update has seen it";
    // Update turns the presses seen since the previous Update into WasKeyPressed answers; before
    // it, the key is only down.
    state.Update();
    EXPECT_TRUE(state.WasKeyPressed(Kelvra::KEY_W));
    // The answer stays the same until the next Update, however often it is asked.
    EXPECT_TRUE(state.WasKeyPressed(Kelvra::KEY_W)) << "asking twice in one frame";
    state.Update();
    EXPECT_FALSE(state.WasKeyPressed(Kelvra::KEY_W)) << "held is not pressed again";
    EXPECT_TRUE(state.IsKeyDown(Kelvra::KEY_W));

    // A tap between two updates is a press though the key is up again.
    plat::test::KeyUp('W');
    // PressKey delivers both the down and the up before the Update, so at the Update Escape is
    // already up, yet its press still counts.
    plat::test::PressKey(VK_ESCAPE);
    Pump();
    state.Update();
    EXPECT_TRUE(state.WasKeyPressed(Kelvra::KEY_ESCAPE));
    EXPECT_FALSE(state.IsKeyDown(Kelvra::KEY_ESCAPE));
    // Releasing W with no new down gives no press.
    EXPECT_FALSE(state.WasKeyPressed(Kelvra::KEY_W));

    // Codes outside the table answer false rather than reading past it.
    for (int key : {-1, 0, 256, 100000}) {
        EXPECT_FALSE(state.IsKeyDown(key)) << key;
        EXPECT_FALSE(state.WasKeyPressed(key)) << key;
    }
}

TEST_F(InputStateTest, RepeatedKeyDownsStillReachTheGui)
{
    // Auto-repeat sends a second down without an up. WasKeyPressed counts that as one press, but
    // each down must still become its own event for the GUI.
    plat::test::KeyDown(VK_BACK);
    plat::test::KeyDown(VK_BACK);
    plat::test::KeyUp(VK_BACK);
    std::vector<tInputEvent> all = Pump();
    EXPECT_EQ(OfType(all, Kelvra::INPUT_KEY_DOWN).size(), 2u);
    EXPECT_EQ(OfType(all, Kelvra::INPUT_KEY_UP).size(), 1u);
}

TEST_F(InputStateTest, MappedKeysFollowTheirKeysAndUnknownIdsAreNeverHeld)
{
    // MapKey hands out an id per key code, and asking again for the same key returns the same id.
    // Codes 0 and 300 both get 0, and id 0 is never reported as held.
    int left = state.MapKey(Kelvra::KEY_LEFT);
    int jump = state.MapKey(Kelvra::KEY_RCONTROL);
    EXPECT_NE(left, jump);
    EXPECT_EQ(state.MapKey(Kelvra::KEY_LEFT), left) << "the same key keeps its id";
    EXPECT_EQ(state.MapKey(0), 0);
    EXPECT_EQ(state.MapKey(300), 0);

    plat::test::KeyDown(VK_LEFT);
    // Scan 0x1D with the extended flag is right Ctrl, KEY_RCONTROL, the key behind jump.
    plat::test::KeyByScan(0x1D, true, true);
    Pump();
    state.Update();
    EXPECT_TRUE(state.IsMappedKeyDown(left));
    // Mapped presses follow the same Update latching as plain key presses.
    EXPECT_TRUE(state.WasMappedKeyPressed(left));
    EXPECT_TRUE(state.IsMappedKeyDown(jump));

    // Neither a key code nor a made-up id passes for a mapped key.
    for (int id : {0, -1, int(Kelvra::KEY_LEFT), int(Kelvra::KEY_RCONTROL), left + 100, 0x7FFFFFFF}) {
        EXPECT_FALSE(state.IsMappedKeyDown(id)) << id;
        EXPECT_FALSE(state.WasMappedKeyPressed(id)) << id;
    }
    plat::test::KeyUp(VK_LEFT);
    plat::test::KeyByScan(0x1D, true, false);
    Pump();
    // After the releases and one more Update, the mapped key is neither down nor pressed; a press
    // lasts only until the Update after it.
    state.Update();
    EXPECT_FALSE(state.IsMappedKeyDown(left));
    EXPECT_FALSE(state.WasMappedKeyPressed(left));
}

TEST_F(InputStateTest, ShiftAndCtrlShowInKeyEventsAndShiftDown)
{
    plat::test::KeyDown(VK_SHIFT);
    plat::test::KeyDown(VK_CONTROL);
    plat::test::PressKey(VK_LEFT);
    std::vector<tInputEvent> down = OfType(Pump(), Kelvra::INPUT_KEY_DOWN);
    // There are three downs: Shift, Ctrl, then the left arrow. PressKey's up gives a key-up event,
    // which the filter drops.
    ASSERT_EQ(down.size(), 3u);
    // Shift's own down event already carries MOD_SHIFT; Ctrl's event in between is not checked.
    EXPECT_EQ(down[0].value2, Kelvra::MOD_SHIFT);
    EXPECT_EQ(down[2].value1, Kelvra::KEY_LEFT);
    // Both held modifiers are OR-ed into value2 of the left arrow's event.
    EXPECT_EQ(down[2].value2, Kelvra::MOD_CTRL | Kelvra::MOD_SHIFT);
    EXPECT_TRUE(state.IsShiftDown());
    plat::test::KeyUp(VK_SHIFT);
    plat::test::KeyUp(VK_CONTROL);
    // With both modifiers up again, Tab comes with value2 0.
    plat::test::PressKey(VK_TAB);
    down = OfType(Pump(), Kelvra::INPUT_KEY_DOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].value2, 0);
    EXPECT_FALSE(state.IsShiftDown());

    // The right shift key counts too.
    plat::test::KeyByScan(0x36, false, true);
    Pump();
    EXPECT_TRUE(state.IsShiftDown());
    plat::test::KeyByScan(0x36, false, false);
    Pump();
}

TEST_F(InputStateTest, CharactersGoToTheGuiAsTyped)
{
    plat::test::PressKey('A');
    plat::test::KeyDown(VK_SHIFT);
    plat::test::PressKey('A');
    plat::test::KeyUp(VK_SHIFT);
    plat::test::PressKey(VK_BACK);
    std::vector<int> characters;
    for (const tInputEvent& event : OfType(Pump(), Kelvra::INPUT_CHAR))
        characters.push_back(event.value2);
    // The character goes into value2 as typed: A alone gives lowercase 'a', A with Shift held
    // gives 'A', and Backspace arrives as character 8. The key events pumped along with them are
    // filtered out.
    EXPECT_EQ(characters, (std::vector<int>{'a', 'A', 8}));
}

TEST_F(InputStateTest, ButtonsChangeTheMaskOfMoveEventsAndCountAsKeys)
{
    plat::test::MouseMove(window, 30, 40);
    // The first move yields exactly one event, with no button in value2.
    std::vector<tInputEvent> moves = Pump();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].type, Kelvra::INPUT_MOUSE_MOVE);
    EXPECT_EQ(moves[0].value1, Packed(30, 40));
    EXPECT_EQ(moves[0].value2, 0);
    EXPECT_EQ(state.MouseX(), 30);
    EXPECT_EQ(state.MouseY(), 40);

    struct Step {
        int button;
        bool down;
        int mask;
    };
    // value2 is a mask of held buttons, 1 for the left and 2 for the right. Left down gives 1,
    // right down gives 1 | 2 = 3, left up leaves 2, and right up gives 0.
    const Step steps[] = {{0, true, 1}, {1, true, 3}, {0, false, 2}, {1, false, 0}};
    for (const Step& step : steps) {
        plat::test::MouseButton(window, step.button, step.down, 50, 60);
        // A button message shows up as a move event at the click position, carrying the new mask.
        std::vector<tInputEvent> all = OfType(Pump(), Kelvra::INPUT_MOUSE_MOVE);
        // ASSERT stops the step before back() could read an empty vector; only the last move event
        // is checked.
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back().value1, Packed(50, 60));
        EXPECT_EQ(all.back().value2, step.mask);
        EXPECT_EQ(state.MouseButtons(), step.mask);
        if (step.down) {
            // Only after a down does an Update show the button as a pressed key, KEY_MOUSE_LEFT or
            // KEY_MOUSE_RIGHT.
            state.Update();
            EXPECT_TRUE(state.WasKeyPressed(step.button == 0 ? Kelvra::KEY_MOUSE_LEFT : Kelvra::KEY_MOUSE_RIGHT));
        }
    }
    // All four steps ended with both buttons up, so neither mouse key is still held.
    EXPECT_FALSE(state.IsKeyDown(Kelvra::KEY_MOUSE_LEFT));
    EXPECT_FALSE(state.IsKeyDown(Kelvra::KEY_MOUSE_RIGHT));
}

TEST_F(InputStateTest, NegativePositionsKeepTheirSignInThePackedWord)
{
    // Captured or dragged out of the window, the mouse may be left of or above it.
    std::vector<tInputEvent> moves = state.HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
    ASSERT_EQ(moves.size(), 1u);
    // Shifting right by 16 and narrowing to short recovers x with its sign; the low word narrowed
    // to short gives y.
    EXPECT_EQ(static_cast<short>(moves[0].value1 >> 16), -5);
    EXPECT_EQ(static_cast<short>(moves[0].value1 & 0xFFFF), -7);
}

TEST_F(InputStateTest, WheelNotchesBecomeOneEventEachAtTheMouse)
{
    // Wheel events are placed at the last mouse move, so a move to 12, 34 comes first.
    plat::test::MouseMove(window, 12, 34);
    Pump();
    plat::test::MouseWheel(window, 1);
    std::vector<tInputEvent> up = Pump();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, Kelvra::INPUT_WHEEL_UP);
    EXPECT_EQ(up[0].value1, Packed(12, 34));
    // Two notches downward give two events, and the second is checked for its type.
    plat::test::MouseWheel(window, -2);
    std::vector<tInputEvent> down = Pump();
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[1].type, Kelvra::INPUT_WHEEL_DOWN);
    // A fine-grained wheel sends less than a notch; it still scrolls once.
    EXPECT_EQ(state.HandleMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 30), 0).size(), 1u);
    // A delta of 0 gives no event at all.
    EXPECT_TRUE(state.HandleMessage(WM_MOUSEWHEEL, 0, 0).empty());
}

TEST_F(InputStateTest, LosingFocusReleasesEverythingHeld)
{
    plat::test::KeyDown(VK_LEFT);
    plat::test::MouseButton(window, 0, true, 5, 5);
    Pump();
    // Losing focus drops every key and button held before, though no up was sent for them.
    plat::test::Focus(window, false);
    Pump();
    EXPECT_FALSE(state.IsKeyDown(Kelvra::KEY_LEFT));
    EXPECT_FALSE(state.IsKeyDown(Kelvra::KEY_MOUSE_LEFT));
    EXPECT_EQ(state.MouseButtons(), 0);
    // The real releases come after focus returns, when the state already holds nothing; they are
    // still pumped through HandleMessage.
    plat::test::Focus(window, true);
    plat::test::KeyUp(VK_LEFT);
    plat::test::MouseButton(window, 0, false, 5, 5);
    Pump();
}
