// CInputState: the keyboard and mouse as the input plug-in sees them through the window's
// messages. It keeps held keys, presses latched per Update, mapped keys, the mouse position
// and button mask, and answers each message with the input events to send for it.
// The mouse buttons count as keys 216 (left) and 217 (right) as well.
#pragma once

#include "core/InputEvent.h"

#include "plat/types.h"

#include <vector>

class CInputState {
public:
    enum { KEY_COUNT = 256 };

    CInputState();

    // Takes one window message; returns the events it gives, in order (none for others).
    std::vector<Kelvra::tInputEvent> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Latches the presses seen since the previous Update for WasKeyPressed.
    void Update();
    // Forgets held keys, buttons and presses (input switched off, focus lost).
    void ReleaseAll();

    bool IsKeyDown(int key) const;
    bool WasKeyPressed(int key) const;
    // The same key always gets the same id; a key outside the codes gets 0, never held.
    int MapKey(int key);
    bool IsMappedKeyDown(int id) const;
    bool WasMappedKeyPressed(int id) const;
    bool IsShiftDown() const;
    bool IsControlDown() const;

    int MouseX() const { return mouseX; }
    int MouseY() const { return mouseY; }
    int MouseButtons() const { return buttons; }

private:
    void SetKey(int key, bool down);
    int MappedKey(int id) const;
    int Modifiers() const;
    Kelvra::tInputEvent MouseEvent(int type) const;
    void SetButton(int mask, int key, bool down);

    bool held[KEY_COUNT];
    bool pending[KEY_COUNT];  // pressed since the last Update
    bool latched[KEY_COUNT];  // pressed before the last Update, reported until the next
    std::vector<int> mappedKeys;
    int mouseX = 0;
    int mouseY = 0;
    int buttons = 0;
};
