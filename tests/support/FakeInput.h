// A scripted input for tests: a service (register it as "Input") and a producer of input
// events. The helpers send their event at once and update the key and mouse state; presses
// latch at the next Update, as the real plug-in's do, and stay pressed until the one after.
#pragma once

#include "app/KInput.h"

#include <map>
#include <set>

class FakeInput : public KInput {
public:
    // Mouse move to (x, y) with the button mask (Kelvra::MOUSE_LEFT, MOUSE_RIGHT).
    void Move(int x, int y, int buttons = 0);
    void KeyDown(int key, int modifiers = 0);
    void KeyUp(int key, int modifiers = 0);
    // Down, then up: WasKeyPressed answers true after the next Update.
    void PressKey(int key, int modifiers = 0);
    void Char(int c);
    // Wheel up or down at the current mouse position.
    void Wheel(bool up);

    bool initResult = true;
    bool shift = false;
    int initCount = 0;
    int exitCount = 0;
    int updateCount = 0;
    float lastElapsed = -1.0f;
    QV::IEnvironment* initEnvironment = nullptr;
    HWND initWindow = nullptr;

    using KInput::Init;
    bool Init(QV::IEnvironment* environment, HWND window) override;
    void Exit() override { ++exitCount; }
    void Update(float elapsedSeconds) override;

    bool IsKeyDown(int key) override { return held.count(key) != 0; }
    bool WasKeyPressed(int key) override { return pressed.count(key) != 0; }
    int MapKey(int key) override;
    bool IsMappedKeyDown(int id) override;
    bool WasMappedKeyPressed(int id) override;
    bool IsShiftDown() override { return shift; }
    int GetMouseX() override { return mouse.x; }
    int GetMouseY() override { return mouse.y; }
    tPoint* GetMousePosition(tPoint* out) override;
    int GetMouseButtons() override { return buttons; }

private:
    void Send(int type, int a, int b);

    std::set<int> held;
    std::set<int> pending;      // pressed since the last Update
    std::set<int> pressed;      // latched by the last Update
    std::map<int, int> mapped;  // id -> key
    tPoint mouse;
    int buttons = 0;
};
