// Input into the window model: the key table, the keyboard state, and the routing of key,
// mouse and window events to messages.
#include "window/input.h"

#include "backend/backend.h"
#include "window/window_model.h"

#include "plat/message.h"

#include <cstring>

namespace plat {

namespace {

// USB usage id, set-1 scan code, extended, virtual key. Pause carries the extended flag and
// Num Lock does not, so that scan | 0x80-when-extended gives the usual key codes of both.
// clang-format off
const KeyInfo kKeys[] = {
    {4, 0x1E, false, 'A'}, {5, 0x30, false, 'B'}, {6, 0x2E, false, 'C'}, {7, 0x20, false, 'D'},
    {8, 0x12, false, 'E'}, {9, 0x21, false, 'F'}, {10, 0x22, false, 'G'}, {11, 0x23, false, 'H'},
    {12, 0x17, false, 'I'}, {13, 0x24, false, 'J'}, {14, 0x25, false, 'K'}, {15, 0x26, false, 'L'},
    {16, 0x32, false, 'M'}, {17, 0x31, false, 'N'}, {18, 0x18, false, 'O'}, {19, 0x19, false, 'P'},
    {20, 0x10, false, 'Q'}, {21, 0x13, false, 'R'}, {22, 0x1F, false, 'S'}, {23, 0x14, false, 'T'},
    {24, 0x16, false, 'U'}, {25, 0x2F, false, 'V'}, {26, 0x11, false, 'W'}, {27, 0x2D, false, 'X'},
    {28, 0x15, false, 'Y'}, {29, 0x2C, false, 'Z'},
    {30, 0x02, false, '1'}, {31, 0x03, false, '2'}, {32, 0x04, false, '3'}, {33, 0x05, false, '4'},
    {34, 0x06, false, '5'}, {35, 0x07, false, '6'}, {36, 0x08, false, '7'}, {37, 0x09, false, '8'},
    {38, 0x0A, false, '9'}, {39, 0x0B, false, '0'},
    {40, 0x1C, false, VK_RETURN}, {41, 0x01, false, VK_ESCAPE}, {42, 0x0E, false, VK_BACK},
    {43, 0x0F, false, VK_TAB}, {44, 0x39, false, VK_SPACE}, {45, 0x0C, false, VK_OEM_MINUS},
    {46, 0x0D, false, VK_OEM_PLUS}, {47, 0x1A, false, VK_OEM_4}, {48, 0x1B, false, VK_OEM_6},
    {49, 0x2B, false, VK_OEM_5}, {50, 0x2B, false, VK_OEM_5}, {51, 0x27, false, VK_OEM_1},
    {52, 0x28, false, VK_OEM_7}, {53, 0x29, false, VK_OEM_3}, {54, 0x33, false, VK_OEM_COMMA},
    {55, 0x34, false, VK_OEM_PERIOD}, {56, 0x35, false, VK_OEM_2}, {57, 0x3A, false, VK_CAPITAL},
    {58, 0x3B, false, VK_F1}, {59, 0x3C, false, VK_F2}, {60, 0x3D, false, VK_F3}, {61, 0x3E, false, VK_F4},
    {62, 0x3F, false, VK_F5}, {63, 0x40, false, VK_F6}, {64, 0x41, false, VK_F7}, {65, 0x42, false, VK_F8},
    {66, 0x43, false, VK_F9}, {67, 0x44, false, VK_F10}, {68, 0x57, false, VK_F11}, {69, 0x58, false, VK_F12},
    {70, 0x37, true, VK_SNAPSHOT}, {71, 0x46, false, VK_SCROLL}, {72, 0x45, true, VK_PAUSE},
    {73, 0x52, true, VK_INSERT}, {74, 0x47, true, VK_HOME}, {75, 0x49, true, VK_PRIOR},
    {76, 0x53, true, VK_DELETE}, {77, 0x4F, true, VK_END}, {78, 0x51, true, VK_NEXT},
    {79, 0x4D, true, VK_RIGHT}, {80, 0x4B, true, VK_LEFT}, {81, 0x50, true, VK_DOWN}, {82, 0x48, true, VK_UP},
    {83, 0x45, false, VK_NUMLOCK}, {84, 0x35, true, VK_DIVIDE}, {85, 0x37, false, VK_MULTIPLY},
    {86, 0x4A, false, VK_SUBTRACT}, {87, 0x4E, false, VK_ADD}, {88, 0x1C, true, VK_RETURN},
    {89, 0x4F, false, VK_NUMPAD1}, {90, 0x50, false, VK_NUMPAD2}, {91, 0x51, false, VK_NUMPAD3},
    {92, 0x4B, false, VK_NUMPAD4}, {93, 0x4C, false, VK_NUMPAD5}, {94, 0x4D, false, VK_NUMPAD6},
    {95, 0x47, false, VK_NUMPAD7}, {96, 0x48, false, VK_NUMPAD8}, {97, 0x49, false, VK_NUMPAD9},
    {98, 0x52, false, VK_NUMPAD0}, {99, 0x53, false, VK_DECIMAL}, {100, 0x56, false, VK_OEM_102},
    {101, 0x5D, true, VK_APPS},
    {224, 0x1D, false, VK_CONTROL}, {225, 0x2A, false, VK_SHIFT}, {226, 0x38, false, VK_MENU},
    {227, 0x5B, true, VK_LWIN}, {228, 0x1D, true, VK_CONTROL}, {229, 0x36, false, VK_SHIFT},
    {230, 0x38, true, VK_MENU}, {231, 0x5C, true, VK_RWIN},
};
// clang-format on

// Two keyboard states: the one of the devices as input arrives, and the one of the messages
// the program has taken from the queue so far (what KeyIsDown and translation see).
struct InputState {
    // Indexed by virtual key masked to 8 bits. takenKeys uses the same bit layout as keys.
    unsigned char keys[256] = {};  // bit 7 down, bit 0 toggled
    unsigned char takenKeys[256] = {};
    int buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
};

InputState& State()
{
    static InputState state;
    return state;
}

// Reads the device state, not the taken state, so routing in InputKey sees the key as it is now.
bool Down(int virtualKey)
{
    return (State().keys[virtualKey & 0xFF] & 0x80) != 0;
}

// The left/right twin of a shift, control or Alt key.
int SidedKey(const KeyInfo& key)
{
    // Left and right Shift share the extended flag, so they are told apart by scan code: scan 0x36
    // (usb 229) gives VK_RSHIFT, and 0x2A (usb 225) gives VK_LSHIFT. Control and Alt are told
    // apart by the extended flag instead.
    switch (key.virtualKey) {
    case VK_SHIFT: return key.scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return key.extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return key.extended ? VK_RMENU : VK_LMENU;
    default: return 0;
    }
}

void SetKeyIn(unsigned char* keys, int virtualKey, bool down, bool repeat)
{
    unsigned char& state = keys[virtualKey & 0xFF];
    // The toggle bit flips only on a fresh press, not on a repeat or a second down. Caps Lock goes
    // from 0x00 to 0x81 on a press, to 0x01 on release, to 0x80 on the next press and to 0x00 on
    // its release.
    if (down && !repeat && !(state & 0x80))
        state ^= 1;
    state = static_cast<unsigned char>(down ? (state | 0x80) : (state & ~0x80));
}

void SetKey(int virtualKey, bool down, bool repeat)
{
    SetKeyIn(State().keys, virtualKey, down, repeat);
}

WPARAM MouseKeyFlags()
{
    // Combines the held button bits with MK_SHIFT and MK_CONTROL taken from the device key state.
    WPARAM flags = static_cast<WPARAM>(State().buttons);
    if (Down(VK_SHIFT))
        flags |= MK_SHIFT;
    if (Down(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// The window that receives the mouse at a screen point of a top-level window.
HWND MouseTarget(HWND topLevel, POINT screen)
{
    WindowModel& model = WindowModel::Instance();
    // An existing capture window takes every mouse event. Otherwise the window under the point is
    // used only when it belongs to topLevel's tree, or else topLevel itself is used. Disabled
    // windows pass the event to their nearest enabled ancestor, which can leave null.
    if (model.captureWindow && model.Find(model.captureWindow))
        return model.captureWindow;
    HWND target = WindowAtPoint(screen);
    if (target != topLevel && !IsDescendant(topLevel, target))
        target = topLevel;
    while (target && !IsWindowEnabled(target))
        target = GetParent(target);
    return target;
}

POINT ScreenPointOf(HWND topLevel, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(topLevel, &point);
    return point;
}

// Asks the window what lies under the cursor and lets it set the cursor; true over the client area.
bool OfferCursor(HWND target, POINT screen, UINT mouseMessage)
{
    // During capture there is no hit test, and the event counts as over the client area.
    if (WindowModel::Instance().captureWindow)
        return true;
    LRESULT hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // The WM_NCHITTEST handler may destroy the target, so it is checked again before WM_SETCURSOR.
    if (IsWindow(target))
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, mouseMessage));
    // Only HTCLIENT lets the caller queue a client mouse message. A press on the frame or caption
    // queues nothing.
    return hit == HTCLIENT;
}

void QueueMouse(HWND target, UINT message, POINT screen)
{
    POINT client = screen;
    // Coordinates go into the lParam relative to the target's own client area, not topLevel's.
    ScreenToClient(target, &client);
    QueueInputMessage(target, message, MouseKeyFlags(), MAKELPARAM(client.x, client.y));
}

}  // namespace

const KeyInfo* KeyByUsb(int usb)
{
    // Linear search where the first table entry wins.
    for (const KeyInfo& key : kKeys)
        if (key.usb == usb)
            return &key;
    return nullptr;
}

const KeyInfo* KeyByScan(int scan, bool extended)
{
    // The first match wins. usb 49 and 50 share scan 0x2B, so KeyByScan(0x2B, false) returns the
    // usb 49 entry.
    for (const KeyInfo& key : kKeys)
        if (key.scan == scan && key.extended == extended)
            return &key;
    return nullptr;
}

const KeyInfo* KeyByVirtualKey(int virtualKey)
{
    // The first match wins: VK_RETURN gives the main Enter key (usb 40) before the keypad one, and
    // VK_CONTROL gives usb 224 before 228.
    for (const KeyInfo& key : kKeys)
        if (key.virtualKey == virtualKey)
            return &key;
    return nullptr;
}

int KeyCharacter(int virtualKey, bool shift, bool capsLock, bool control)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Control with a letter gives control codes 1 to 26 ('A' gives 1). Without Control, Shift
        // and Caps Lock cancel each other: 'Q' with both gives 'q'.
        if (control)
            return virtualKey - 'A' + 1;
        return (shift != capsLock) ? virtualKey : virtualKey - 'A' + 'a';
    }
    switch (virtualKey) {
    case VK_RETURN: return control ? 10 : 13;
    case VK_BACK: return control ? 127 : 8;
    case VK_TAB: return control ? 0 : 9;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return ' ';
    default: break;
    }
    // With Control held, every key except letters and the five above gives no character.
    if (control)
        return 0;
    if (virtualKey >= '0' && virtualKey <= '9')
        return shift ? ")!@#$%^&*("[virtualKey - '0'] : virtualKey;
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return '0' + (virtualKey - VK_NUMPAD0);
    struct Pair {
        int virtualKey;
        char plain;
        char shifted;
    };
    static const Pair kPunctuation[] = {
        {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},
        {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},
    };
    for (const Pair& pair : kPunctuation)
        if (pair.virtualKey == virtualKey)
            return shift ? pair.shifted : pair.plain;
    return 0;
}

void InputKey(const KeyInfo& key, bool down, bool repeat)
{
    WindowModel& model = WindowModel::Instance();
    // Read before the state changes; it becomes bit 30 of lParam, which marks a held key's
    // auto-repeat.
    bool wasDown = Down(key.virtualKey);
    SetKey(key.virtualKey, down, repeat);
    if (int sided = SidedKey(key))
        SetKey(sided, down, repeat);

    // The key state is updated even when there is no target; only the message is dropped.
    HWND target = model.focusWindow ? model.focusWindow : model.activeWindow;
    if (!target || !model.Find(target))
        return;
    // On Alt's own release its down bit is already cleared, so the release is counted as an Alt
    // key explicitly.
    bool alt = Down(VK_MENU) || (key.virtualKey == VK_MENU && !down);
    bool control = Down(VK_CONTROL);
    // F10, Alt without Control, and keys that reach the active window because no window has focus
    // all become WM_SYS messages.
    bool system = key.virtualKey == VK_F10 || (alt && !control) || !model.focusWindow;
    // Repeat count 1, scan code in bits 16 to 23, extended flag in bit 24, Alt context in bit 29,
    // previous state in bit 30 and transition in bit 31. Releasing left Alt (scan 0x38) gives
    // 0xE0380001 and WM_SYSKEYUP.
    LPARAM lParam = 1 | (static_cast<LPARAM>(key.scan & 0xFF) << 16);
    if (key.extended)
        lParam |= 1 << 24;
    if (alt && !control)
        lParam |= 1 << 29;
    if (!down || wasDown)
        lParam |= static_cast<LPARAM>(1) << 30;
    if (!down)
        lParam |= static_cast<LPARAM>(1) << 31;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    QueueInputMessage(target, message, static_cast<WPARAM>(key.virtualKey), lParam);
}

void InputMouseMove(HWND topLevel, int x, int y)
{
    if (!IsWindow(topLevel))
        return;
    POINT screen = ScreenPointOf(topLevel, x, y);
    HWND target = MouseTarget(topLevel, screen);
    // The move is queued only over the client area, and only if the target survived the hit-test
    // and cursor messages.
    if (target && OfferCursor(target, screen, WM_MOUSEMOVE) && IsWindow(target))
        QueueMouse(target, WM_MOUSEMOVE, screen);
}

void InputMouseButton(HWND topLevel, int button, bool down, int x, int y)
{
    if (!IsWindow(topLevel) || button < 0 || button > 2)
        return;
    static const int kFlags[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    // Button flags and the button's virtual key are updated before routing, so they stay right
    // even when the event is dropped below.
    if (down)
        State().buttons |= kFlags[button];
    else
        State().buttons &= ~kFlags[button];
    SetKey(button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON, down, false);

    POINT screen = ScreenPointOf(topLevel, x, y);
    HWND target = MouseTarget(topLevel, screen);
    if (!target)
        return;
    WindowModel& model = WindowModel::Instance();
    // A press on a window whose top-level is not active first asks it through WM_MOUSEACTIVATE.
    // MA_ACTIVATE and 2 activate it, while 2 and 4 end the click there with no button message.
    if (down && model.activeWindow != TopLevelOf(target)) {
        LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(TopLevelOf(target)),
                                      MAKELPARAM(HTCLIENT, kDown[button]));
        if (answer == MA_ACTIVATE || answer == 2 /* activate and eat */)
            ActivateWindow(TopLevelOf(target), WA_CLICKACTIVE);
        if (answer == 2 || answer == 4)
            return;
    }
    if (!IsWindow(target) || !OfferCursor(target, screen, kDown[button]) || !IsWindow(target))
        return;
    // Each up message directly follows its down message in numbering, so WM_LBUTTONDOWN + 1 is
    // WM_LBUTTONUP.
    QueueMouse(target, down ? kDown[button] : kDown[button] + 1, screen);
}

void InputMouseWheel(HWND topLevel, int delta)
{
    WindowModel& model = WindowModel::Instance();
    // The wheel goes to the focus window, or topLevel without one, not to the window under the
    // cursor. lParam carries the backend's cursor position, or 0,0 without a backend.
    HWND target = model.focusWindow ? model.focusWindow : topLevel;
    if (!IsWindow(target))
        return;
    Backend* backend = CurrentBackend();
    POINT screen = backend ? backend->CursorPosition() : POINT{0, 0};
    // The delta in notches is scaled by WHEEL_DELTA into the high word: -1 becomes -120, stored as
    // 0xFF88.
    WPARAM wParam = MAKEWPARAM(MouseKeyFlags(), static_cast<WORD>(static_cast<SHORT>(delta * WHEEL_DELTA)));
    QueueInputMessage(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(screen.x, screen.y));
}

void InputFocus(HWND topLevel, bool gained)
{
    Window* window = WindowModel::Instance().Find(topLevel);
    if (!window || window->parent)
        return;
    if (gained) {
        // Only a visible top-level window is activated; focus changes for child windows are
        // ignored.
        if (!(window->style & WS_VISIBLE))
            return;
        WindowModel& model = WindowModel::Instance();
        bool wasActive = model.activeWindow == topLevel;
        ActivateWindow(topLevel, WA_ACTIVE);
        // WM_ACTIVATE is sent, not queued, so a program blocked in GetMessageA until its window
        // is active again would sleep on: the focus coming back must leave a message to wake it.
        if (!wasActive && model.activeWindow == topLevel)
            QueueInputMessage(topLevel, WM_NULL, 0, 0);
    } else {
        DeactivateWindow(topLevel);
    }
}

void InputCloseRequest(HWND topLevel)
{
    if (IsWindow(topLevel))
        QueueInputMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputClientResized(HWND topLevel, int width, int height)
{
    Window* window = WindowModel::Instance().Find(topLevel);
    if (!window || window->parent)
        return;
    RECT insets = NonClientInsets(window->style, window->exStyle, window->menu != nullptr);
    RECT rect = window->rect;
    // The backend reports the client size. Adding the non-client insets gives the window size
    // while the top-left stays put: insets of 8 on each side make a 640-wide client a 656-wide
    // window.
    rect.right = rect.left + insets.left + insets.right + width;
    rect.bottom = rect.top + insets.top + insets.bottom + height;
    ApplyWindowRect(topLevel, rect, true, true);
}

void InputClientMoved(HWND topLevel, int screenX, int screenY)
{
    Window* window = WindowModel::Instance().Find(topLevel);
    if (!window || window->parent)
        return;
    RECT insets = NonClientInsets(window->style, window->exStyle, window->menu != nullptr);
    RECT rect = window->rect;
    // The backend reports the client origin, so the window's left edge is screenX minus the left
    // inset. The offset is taken from the current rect, which keeps the size.
    OffsetRect(&rect, screenX - insets.left - rect.left, screenY - insets.top - rect.top);
    ApplyWindowRect(topLevel, rect, true, false);
}

void InputExposed(HWND topLevel)
{
    Window* window = WindowModel::Instance().Find(topLevel);
    if (!window)
        return;
    // Marks the surface for presenting and invalidates the whole client area without erasing it.
    window->surfaceDirty = true;
    PresentWindow(topLevel);
    InvalidateRect(topLevel, nullptr, FALSE);
}

void InputMinimized(HWND topLevel, bool minimized)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(topLevel);
    // A report that matches the current state does nothing, so WM_SIZE is not repeated.
    if (!window || window->minimized == minimized)
        return;
    window->minimized = minimized;
    if (minimized) {
        SendMessageA(topLevel, WM_SIZE, SIZE_MINIMIZED, 0);
        if (model.activeWindow == topLevel)
            DeactivateWindow(topLevel);
    } else {
        // A restore sends the client size in WM_SIZE and repaints everything with erase. A
        // minimize sends a zero size instead.
        RECT client = ClientRectOf(*window);
        SendMessageA(topLevel, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        InvalidateRect(topLevel, nullptr, TRUE);
    }
}

void TakeInputMessage(const MSG& message)
{
    // Called as each input message leaves the queue, so the taken state follows the messages in
    // the order the program receives them. The repeat flag is read back from bit 30.
    unsigned char* keys = State().takenKeys;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        bool repeat = down && ((message.lParam >> 30) & 1);
        int virtualKey = static_cast<int>(message.wParam & 0xFF);
        SetKeyIn(keys, virtualKey, down, repeat);
        const KeyInfo* key = KeyByScan(static_cast<int>((message.lParam >> 16) & 0xFF),
                                       ((message.lParam >> 24) & 1) != 0);
        // The left/right key is set only when the scan code and extended flag in lParam name a
        // table key with the same virtual key.
        if (key && key->virtualKey == virtualKey)
            if (int sided = SidedKey(*key))
                SetKeyIn(keys, sided, down, repeat);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: SetKeyIn(keys, VK_LBUTTON, message.message == WM_LBUTTONDOWN, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: SetKeyIn(keys, VK_RBUTTON, message.message == WM_RBUTTONDOWN, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: SetKeyIn(keys, VK_MBUTTON, message.message == WM_MBUTTONDOWN, false); break;
    default: break;
    }
}

bool KeyIsDown(int virtualKey)
{
    return (State().takenKeys[virtualKey & 0xFF] & 0x80) != 0;
}

bool KeyIsToggled(int virtualKey)
{
    return (State().takenKeys[virtualKey & 0xFF] & 1) != 0;
}

bool KeyIsDownNow(int virtualKey)
{
    return (State().keys[virtualKey & 0xFF] & 0x80) != 0;
}

}  // namespace plat

UINT GetDoubleClickTime()
{
    // A fixed 500 milliseconds.
    return 500;
}
