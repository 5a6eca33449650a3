#include "dxinput/DxInput.h"

#include "core/IService.h"
#include "core/Log.h"
#include "win/SubclassManager.h"

#include "plat/export.h"

bool CDxInput::Init(QV::IEnvironment* environment, HWND mainWindow)
{
    ISubclassManager* manager = nullptr;
    if (environment)
        manager = dynamic_cast<ISubclassManager*>(environment->GetService("SubclassManager"));
    if (!manager) {
        LogError("DXInput: no SubclassManager service, input stays off");
        return false;
    }
    if (chain && chain != manager)
        chain->RemoveHandler(HANDLER_NAME);
    // Nothing held before now can be released to us.
    state.ReleaseAll();
    waiting.clear();
    chain = manager;
    window = mainWindow;
    chain->AddHandler(HANDLER_NAME, MakeDelegate(this, &CDxInput::OnMessage));
    return true;
}

void CDxInput::Exit()
{
    if (chain)
        chain->RemoveHandler(HANDLER_NAME);
    chain = nullptr;
    window = nullptr;
    state.ReleaseAll();
    waiting.clear();
}

void CDxInput::Update(float)
{
    state.Update();
    // A listener may switch input off (Exit) while the events go out.
    std::vector<Kelvra::tInputEvent> events;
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
        std::vector<Kelvra::tInputEvent> events = state.HandleMessage(message, wParam, lParam);
        waiting.insert(waiting.end(), events.begin(), events.end());
    }
    return manager->CallNext(target, message, wParam, lParam);
}

extern "C" QV_EXPORT KInput* GetInterface()
{
    static CDxInput input;
    return &input;
}
