// KInput: the input plug-in's interface. The plug-in (dxinput) exports GetInterface, which
// returns its one input object; the object stays the plug-in's. It has three faces: the
// service "Input" (first), a producer of Kelvra::tInputEvent for the GUI, and the per-frame
// update. Keys are DirectInput key codes: the PC set-1 scan code, | 0x80 when extended.
//
// Events sent (at once, from Update, one SendEvent per event):
//   INPUT_MOUSE_MOVE  value1 = x << 16 | (y & 0xFFFF), value2 = button mask (bit 0 left,
//                     bit 1 right); presses and releases arrive only as changes of the mask
//   INPUT_CHAR        value2 = the character in the low 16 bits
//   INPUT_WHEEL_DOWN / INPUT_WHEEL_UP   value1 as for a mouse move
//   INPUT_KEY_DOWN / INPUT_KEY_UP       value1 = key; value2 bit 0 Ctrl, bit 1 Shift (the
//                     edit field's selection-extend modifier)
// A press latched by Update is reported by WasKeyPressed until the next Update.
#pragma once

#include "app/IFrameUpdate.h"
#include "core/EventProducer.h"
#include "core/InputEvent.h"
#include "core/Service.h"
#include "math/Point.h"

#include "plat/types.h"

namespace Kelvra {

enum eKeyCode {
    KEY_ESCAPE = 1,
    KEY_BACK = 14,
    KEY_TAB = 15,
    KEY_W = 17,
    KEY_E = 18,
    KEY_P = 25,
    KEY_RETURN = 28,
    KEY_LCONTROL = 29,
    KEY_A = 30,
    KEY_S = 31,
    KEY_D = 32,
    KEY_LSHIFT = 42,
    KEY_X = 45,
    KEY_C = 46,
    KEY_V = 47,
    KEY_B = 48,
    KEY_N = 49,
    KEY_RSHIFT = 54,
    KEY_SPACE = 57,
    KEY_F3 = 61,
    KEY_NUMPAD7 = 71,
    KEY_NUMPAD8 = 72,
    KEY_NUMPAD9 = 73,
    KEY_NUMPAD4 = 75,
    KEY_NUMPAD6 = 77,
    KEY_ADD = 78,
    KEY_NUMPAD1 = 79,
    KEY_NUMPAD2 = 80,
    KEY_NUMPAD3 = 81,
    KEY_DECIMAL = 83,
    KEY_NUMPADENTER = 156,
    KEY_RCONTROL = 157,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PRIOR = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_NEXT = 209,
    KEY_DELETE = 211,
    // Beyond the keyboard: the mouse buttons over the drawing area, as key presses.
    KEY_MOUSE_LEFT = 216,
    KEY_MOUSE_RIGHT = 217,
};

enum { MOUSE_LEFT = 1, MOUSE_RIGHT = 2 };
enum { MOD_CTRL = 1, MOD_SHIFT = 2 };

}  // namespace Kelvra

class KInput : public QV::Service::Service, public EventProducer<Kelvra::tInputEvent>, public IFrameUpdate {
public:
    using QV::Service::Service::Init;

    // Starts reading the window's keyboard and mouse; also called when the console closes.
    virtual bool Init(QV::IEnvironment* environment, HWND window) = 0;
    // Exit (the service operation) stops reading; it runs before unloading, when the console
    // opens, and when the service is removed, so a second call does nothing.

    virtual bool IsKeyDown(int key) = 0;
    // True once per press: from the Update that saw the press until the next Update.
    virtual bool WasKeyPressed(int key) = 0;
    // An id for a key; unknown ids are never held or pressed.
    virtual int MapKey(int key) = 0;
    virtual bool IsMappedKeyDown(int id) = 0;
    virtual bool WasMappedKeyPressed(int id) = 0;
    virtual bool IsShiftDown() = 0;
    // The mouse in pixels of the drawing area.
    virtual int GetMouseX() = 0;
    virtual int GetMouseY() = 0;
    virtual tPoint* GetMousePosition(tPoint* out) = 0;
    virtual int GetMouseButtons() = 0;
};

// The one function an input plug-in exports.
typedef KInput* (*tGetInputInterface)();
