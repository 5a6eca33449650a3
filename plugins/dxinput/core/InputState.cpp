/*
 * Window messages update the held, pending and latched key flags, the mouse position and the
 * button mask, and HandleMessage returns the input events for each message. Key messages go
 * through KeyCodeFromKeyMessage and SetKey. Mouse button messages go through SetButton, which also
 * sets the key slots of the two buttons. Update should run once per polling period: it moves
 * pending presses into latched, which WasKeyPressed reads until the next Update.
 */
#include "InputState.h"

#include "KeyCode.h"

#include "app/KInput.h"

#include "plat/window.h"

#include <cstdlib>
#include <cstring>

namespace {

// Mapped ids start here so that no key code passes for an id.
const int kFirstMappedId = 0x1000;

// Key 0 is outside the range, so the 0 that KeyCodeFromKeyMessage and MappedKey return for "no
// key" is never stored and never reads as held.
bool ValidKey(int key)
{
    return key > 0 && key < CInputState::KEY_COUNT;
}

}  // namespace

CInputState::CInputState()
{
    // The three flag arrays have no member initialisers, so they are cleared here before any
    // message is handled.
    ReleaseAll();
}

void CInputState::ReleaseAll()
{
    std::memset(held, 0, sizeof(held));
    // Pending and latched are cleared too, so a press seen before focus was lost is not reported
    // afterwards. The mouse position is left as it was.
    std::memset(pending, 0, sizeof(pending));
    std::memset(latched, 0, sizeof(latched));
    buttons = 0;
}

void CInputState::Update()
{
    // A key pressed and released between two Updates leaves pending set, so after this copy
    // WasKeyPressed is true for it while IsKeyDown is false.
    std::memcpy(latched, pending, sizeof(latched));
    std::memset(pending, 0, sizeof(pending));
}

void CInputState::SetKey(int key, bool down)
{
    if (!ValidKey(key))
        return;
    // Only an up-to-down change marks a press, so auto-repeat key-downs for a key already held add
    // none.
    if (down && !held[key])
        pending[key] = true;
    held[key] = down;
}

int CInputState::Modifiers() const
{
    return (IsControlDown() ? Kelvra::MOD_CTRL : 0) | (IsShiftDown() ? Kelvra::MOD_SHIFT : 0);
}

Kelvra::tInputEvent CInputState::MouseEvent(int type) const
{
    // x goes to the high 16 bits and y, masked, to the low 16 bits, so a negative y cannot spill
    // into x: x 3 and y -1 give 0x0003FFFF.
    int position = static_cast<int>((static_cast<unsigned>(mouseX) << 16) | (static_cast<unsigned>(mouseY) & 0xFFFF));
    return Kelvra::tInputEvent(type, position, buttons);
}

void CInputState::SetButton(int mask, int key, bool down)
{
    buttons = down ? (buttons | mask) : (buttons & ~mask);
    SetKey(key, down);
}

std::vector<Kelvra::tInputEvent> CInputState::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<Kelvra::tInputEvent> events;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        int key = KeyCodeFromKeyMessage(lParam);
        if (key == 0)
            break;
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        SetKey(key, down);
        // Repeats go to the GUI too (held Backspace, arrows), but latch no new press.
        events.emplace_back(down ? Kelvra::INPUT_KEY_DOWN : Kelvra::INPUT_KEY_UP, key, Modifiers());
        break;
    }
    case WM_CHAR: events.emplace_back(Kelvra::INPUT_CHAR, 0, static_cast<int>(wParam & 0xFFFF)); break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        mouseX = GET_X_LPARAM(lParam);
        mouseY = GET_Y_LPARAM(lParam);
        // If a button goes down while its bit is already set, the mask does not change and no
        // event is sent.
        int before = buttons;
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
            SetButton(Kelvra::MOUSE_LEFT, Kelvra::KEY_MOUSE_LEFT, message == WM_LBUTTONDOWN);
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP)
            SetButton(Kelvra::MOUSE_RIGHT, Kelvra::KEY_MOUSE_RIGHT, message == WM_RBUTTONDOWN);
        // Button changes reach the GUI only as a move carrying the new mask.
        if (message == WM_MOUSEMOVE || buttons != before)
            events.push_back(MouseEvent(Kelvra::INPUT_MOUSE_MOVE));
        break;
    }
    case WM_MOUSEWHEEL: {
        int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (delta == 0)
            break;
        // One event per notch; a partial notch still scrolls once.
        int notches = std::abs(delta) / WHEEL_DELTA;
        if (notches == 0)
            notches = 1;
        int type = delta > 0 ? Kelvra::INPUT_WHEEL_UP : Kelvra::INPUT_WHEEL_DOWN;
        for (int i = 0; i < notches; ++i)
            events.push_back(MouseEvent(type));
        break;
    }
    case WM_KILLFOCUS:
        // Releases that happen elsewhere never arrive; keys would stay held.
        ReleaseAll();
        break;
    default: break;
    }
    return events;
}

bool CInputState::IsKeyDown(int key) const
{
    return ValidKey(key) && held[key];
}

bool CInputState::WasKeyPressed(int key) const
{
    return ValidKey(key) && latched[key];
}

int CInputState::MapKey(int key)
{
    if (!ValidKey(key))
        return 0;
    // The list only grows, so ids stay stable: the first key mapped gets 0x1000, the next new key
    // gets 0x1001, and mapping the first key again returns 0x1000.
    for (size_t i = 0; i < mappedKeys.size(); ++i)
        if (mappedKeys[i] == key)
            return kFirstMappedId + static_cast<int>(i);
    mappedKeys.push_back(key);
    return kFirstMappedId + static_cast<int>(mappedKeys.size() - 1);
}

int CInputState::MappedKey(int id) const
{
    // A raw key code passed as an id gives a negative index, so it maps to 0 and the Mapped
    // queries report false.
    int index = id - kFirstMappedId;
    if (index < 0 || index >= static_cast<int>(mappedKeys.size()))
        return 0;
    return mappedKeys[index];
}

bool CInputState::IsMappedKeyDown(int id) const
{
    return IsKeyDown(MappedKey(id));
}

bool CInputState::WasMappedKeyPressed(int id) const
{
    return WasKeyPressed(MappedKey(id));
}

bool CInputState::IsShiftDown() const
{
    return held[Kelvra::KEY_LSHIFT] || held[Kelvra::KEY_RSHIFT];
}

bool CInputState::IsControlDown() const
{
    return held[Kelvra::KEY_LCONTROL] || held[Kelvra::KEY_RCONTROL];
}
