// CDxInput: the input plug-in's KInput. Init puts a handler into the main window's message
// chain ("SubclassManager"); it reads key, character and mouse messages into a CInputState
// and passes every message on. Update latches the presses and sends the input events the
// messages gave since the last Update, one SendEvent each. Exit takes the handler out again
// and forgets held keys, so the console's Exit/Init switches input off and on.
//
// Mouse positions are the renderer's frame pixels: in a client area of another size (a resized
// or full-screen window) the point is mapped back through the frame's placement there.
#pragma once

#include "dxinput/core/InputState.h"

#include "app/KInput.h"

#include <vector>

class ISubclassManager;

class CDxInput : public KInput {
public:
    // The name of the handler in the message chain.
    static constexpr const char* HANDLER_NAME = "DXInput";

    using KInput::Init;
    bool Init(QV::IEnvironment* environment, HWND window) override;
    void Exit() override;
    void Update(float elapsedSeconds) override;

    bool IsKeyDown(int key) override { return state.IsKeyDown(key); }
    bool WasKeyPressed(int key) override { return state.WasKeyPressed(key); }
    int MapKey(int key) override { return state.MapKey(key); }
    bool IsMappedKeyDown(int id) override { return state.IsMappedKeyDown(id); }
    bool WasMappedKeyPressed(int id) override { return state.WasMappedKeyPressed(id); }
    bool IsShiftDown() override { return state.IsShiftDown(); }
    int GetMouseX() override { return state.MouseX(); }
    int GetMouseY() override { return state.MouseY(); }
    tPoint* GetMousePosition(tPoint* out) override;
    int GetMouseButtons() override { return state.MouseButtons(); }

    bool IsRunning() const { return chain != nullptr; }

private:
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A client-area point of a mouse message as the frame pixel shown there.
    LPARAM FramePoint(LPARAM clientPoint) const;

    CInputState state;
    std::vector<Kelvra::tInputEvent> waiting;  // events for the next Update
    ISubclassManager* chain = nullptr;
    QV::IEnvironment* locator = nullptr;
    HWND window = nullptr;
};
