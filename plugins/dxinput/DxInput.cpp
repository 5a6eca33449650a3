/*
 * Hooks the main window's message chain to feed a CInputState and queue the input events it
 * returns, which Update then sends out. OnMessage takes messages for the bound window, or all
 * messages when none is bound, converts mouse points from client to frame pixels and always calls
 * the next handler. Init and Exit add and remove the handler and reset held keys and queued
 * events, so the two can alternate.
 */
#include "dxinput/DxInput.h"

#include "app/FramePlacement.h"
#include "app/KRenderer.h"
#include "app/PluginInterface.h"
#include "core/FindService.h"
#include "core/Log.h"
#include "win/SubclassManager.h"

#include "plat/export.h"

bool CDxInput::Init(QV::IEnvironment* environment, HWND mainWindow)
{
    ISubclassManager* manager = QV::FindService<ISubclassManager>(environment, "SubclassManager");
    if (!manager) {
        LogError("DXInput: no SubclassManager service, input stays off");
        return false;
    }
    // A re-Init with another manager first takes the handler out of the old chain.
    if (chain && chain != manager)
        chain->RemoveHandler(HANDLER_NAME);
    // Nothing held before now can be released to us.
    state.ReleaseAll();
    waiting.clear();
    chain = manager;
    locator = environment;
    window = mainWindow;
    chain->AddHandler(HANDLER_NAME, MakeDelegate(this, &CDxInput::OnMessage));
    return true;
}

void CDxInput::Exit()
{
    if (chain)
        chain->RemoveHandler(HANDLER_NAME);
    chain = nullptr;
    locator = nullptr;
    window = nullptr;
    state.ReleaseAll();
    waiting.clear();
}

void CDxInput::Update(float)
{
    state.Update();
    // A listener may switch input off (Exit) while the events go out.
    std::vector<Kelvra::tInputEvent> events;
    // Swapped out first, so an Exit from a listener clears waiting without disturbing this loop.
    events.swap(waiting);
    for (const Kelvra::tInputEvent& event : events)
        SendEvent(event);
}

tPoint* CDxInput::GetMousePosition(tPoint* out)
{
    if (out) {
        out->x = state.MouseX();
        out->y = state.MouseY();
    }
    return out;
}

LRESULT CDxInput::OnMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    ISubclassManager* manager = chain;
    if (!window || target == window) {
        // Only these messages carry a client point in lParam that needs remapping; all others pass
        // through as they are.
        bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                     message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
        std::vector<Kelvra::tInputEvent> events = state.HandleMessage(message, wParam,
                                                                      mouse ? FramePoint(lParam) : lParam);
        waiting.insert(waiting.end(), events.begin(), events.end());
    }
    return manager->CallNext(target, message, wParam, lParam);
}

LPARAM CDxInput::FramePoint(LPARAM clientPoint) const
{
    KRenderer* renderer = QV::FindService<KRenderer>(locator, "Renderer");
    RECT client{};
    // Without a renderer, a window or a client rectangle, the client point is used unchanged, just
    // as when the client area already matches the frame size.
    if (!renderer || !window || !GetClientRect(window, &client))
        return clientPoint;
    int frameWidth = renderer->GetWidth(), frameHeight = renderer->GetHeight();
    if (client.right == frameWidth && client.bottom == frameHeight)
        return clientPoint;
    tFramePlacement place = PlaceFrame(client.right, client.bottom, frameWidth, frameHeight);
    tPoint point = ClientToFrame(place, frameWidth, frameHeight, GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint));
    return MAKELPARAM(point.x, point.y);
}

extern "C" QV_EXPORT const char* GetPluginKind()
{
    return tPluginKind<KInput>::name;
}

extern "C" QV_EXPORT KInput* GetInterface()
{
    static CDxInput input;
    return &input;
}
