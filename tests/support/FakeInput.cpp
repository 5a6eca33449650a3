/*
 * Each helper updates the held keys, mouse or buttons and sends one event through SendEvent.
 * Update moves the keys pressed since the last Update into the set that WasKeyPressed reads.
 * Mapped keys get ids from 1 upward in MapKey order and answer through the plain key queries.
 */
#include "support/FakeInput.h"

void FakeInput::Send(int type, int a, int b)
{
    SendEvent(Kelvra::tInputEvent(type, a, b));
}

void FakeInput::Move(int x, int y, int newButtons)
{
    mouse = tPoint(x, y);
    buttons = newButtons;
    // x goes in the high 16 bits and y in the low 16: (3, 5) is sent as 0x00030005.
    Send(Kelvra::INPUT_MOUSE_MOVE,
         static_cast<int>((static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF)), newButtons);
}

void FakeInput::KeyDown(int key, int modifiers)
{
    held.insert(key);
    // KeyUp does not remove the key from pending, so a press released before Update still reads as
    // pressed after it.
    pending.insert(key);
    Send(Kelvra::INPUT_KEY_DOWN, key, modifiers);
}

void FakeInput::KeyUp(int key, int modifiers)
{
    held.erase(key);
    Send(Kelvra::INPUT_KEY_UP, key, modifiers);
}

void FakeInput::PressKey(int key, int modifiers)
{
    KeyDown(key, modifiers);
    KeyUp(key, modifiers);
}

void FakeInput::Char(int c)
{
    Send(Kelvra::INPUT_CHAR, 0, c & 0xFFFF);
}

void FakeInput::Wheel(bool up)
{
    Send(up ? Kelvra::INPUT_WHEEL_UP : Kelvra::INPUT_WHEEL_DOWN,
         static_cast<int>((static_cast<uint32_t>(mouse.x) << 16) | (static_cast<uint32_t>(mouse.y) & 0xFFFF)), 0);
}

bool FakeInput::Init(QV::IEnvironment* environment, HWND window)
{
    ++initCount;
    initEnvironment = environment;
    initWindow = window;
    return initResult;
}

void FakeInput::Update(float elapsedSeconds)
{
    ++updateCount;
    lastElapsed = elapsedSeconds;
    // The set latched last time is dropped, and pending starts empty for the next frame.
    pressed.swap(pending);
    pending.clear();
}

int FakeInput::MapKey(int key)
{
    // Ids are the map's size plus one, so the first call gives 1; mapping the same key twice gives
    // two ids.
    int id = static_cast<int>(mapped.size()) + 1;
    mapped[id] = key;
    return id;
}

bool FakeInput::IsMappedKeyDown(int id)
{
    auto it = mapped.find(id);
    return it != mapped.end() && IsKeyDown(it->second);
}

bool FakeInput::WasMappedKeyPressed(int id)
{
    auto it = mapped.find(id);
    return it != mapped.end() && WasKeyPressed(it->second);
}

tPoint* FakeInput::GetMousePosition(tPoint* out)
{
    if (out)
        *out = mouse;
    return out;
}
