// The displayer's behaviour: theme, focus and input routing, update pass, service hooks.
#include "gui/ComponentDisplayer.h"

#include "app/Asset.h"
#include "app/IAssetLoader.h"
#include "app/KInput.h"
#include "app/KRenderer.h"
#include "core/Environment.h"
#include "core/Log.h"
#include "gui/GUIComponent.h"
#include "plat/window.h"

#include <cmath>

namespace {

// 0x00BBGGRR from the system becomes opaque 0xFFRRGGBB.
tColor FromSystemColor(int index)
{
    uint32_t c = GetSysColor(index);
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

bool IsKeyType(uint32_t type)
{
    return type == CE_KeyDown || type == CE_KeyUp || type == CE_Char;
}

bool IsArrowKey(uint16_t key)
{
    return key == KEY_Up || key == KEY_Left || key == KEY_Right || key == KEY_Down;
}

// True when no component on the parent chain of c is hidden, deleted or (above c) disabled.
bool FocusIsReachable(CComponent* c)
{
    if (!c->IsVisible())
        return false;
    for (CComponent* p = c->GetParentComponent(); p; p = p->GetParentComponent())
        if (!p->IsVisible() || !p->IsEnabled())
            return false;
    return true;
}

tPoint CentreOf(const tRect& r)
{
    return tPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
}

}  // namespace

template <class T>
CAbstractComponentDisplayer<T>::CAbstractComponentDisplayer()
{
    ResetThemeColors();
}

template <class T>
CAbstractComponentDisplayer<T>::~CAbstractComponentDisplayer()
{
    focus = nullptr;
}

template <class T>
void CAbstractComponentDisplayer<T>::ResetThemeColors()
{
    // Theme entries 25 to 29 are shifted by one system index; the last entries are fixed values.
    for (int i = 0; i <= 24; ++i)
        themeColors[i] = FromSystemColor(i);
    for (int i = 25; i <= 29; ++i)
        themeColors[i] = FromSystemColor(i + 1);  // system colour 25 has no entry
    themeColors[30] = 0xFFFFFFFF;
    themeColors[31] = 0xFF000000;
    themeColors[32] = FromSystemColor(8);
    themeColors[33] = 0;
}

template <class T>
tColor CAbstractComponentDisplayer<T>::GetThemeColor(int index) const
{
    // An index outside the table reads as 0.
    return index >= 0 && index < THEME_COLOR_COUNT ? themeColors[index] : 0;
}

template <class T>
void CAbstractComponentDisplayer<T>::SetThemeColor(int index, tColor color)
{
    // An index outside the table is ignored.
    if (index >= 0 && index < THEME_COLOR_COUNT)
        themeColors[index] = color;
}

template <class T>
void CAbstractComponentDisplayer<T>::SetFocus(CComponent* component)
{
    if (component == focus)
        return;
    CComponent* old = focus;
    if (old) {
        // The focus is dropped before the handlers run, so a nested SetFocus starts clean.
        focus = nullptr;
        old->ModifyFlags(0, CF_Focused);
        CComponentEvent lost;
        lost.type = CE_FocusLost;
        old->ProcessEvent(lost);
        CComponentContainer::RaiseEventGlobal(old, old->GetID(), OE_FocusLost, reinterpret_cast<intptr_t>(component), 0,
                                              0, 0);
    }
    // A focus set by a handler gives way to the one asked for here.
    if (focus && focus != component) {
        focus->ModifyFlags(0, CF_Focused);
        focus = nullptr;
    }
    // A null or deleted component leaves nothing focused. The focus == component test covers a
    // handler that already moved the focus to the requested component.
    if (!component || component->IsDeleted() || focus == component)
        return;
    focus = component;
    component->ModifyFlags(CF_Focused, 0);
    CComponentEvent gained;
    gained.type = CE_FocusGained;
    component->ProcessEvent(gained);
    CComponentContainer::RaiseEventGlobal(component, component->GetID(), OE_FocusGained,
                                          reinterpret_cast<intptr_t>(old), 0, 0, 0);
}

template <class T>
bool CAbstractComponentDisplayer<T>::ProcessEvent(const CComponentEvent& e)
{
    if (inputDisabled)
        return true;
    CComponent* f = focus;
    // Key events go to a focus only when the whole chain above it is visible and enabled. A focus
    // that is itself disabled swallows the key.
    if (f && FocusIsReachable(f) && IsKeyType(e.type)) {
        if (!f->IsEnabled())
            return true;
        if (e.type == CE_KeyDown && e.key == KEY_Tab) {
            bool backwards = input && input->IsShiftDown();
            CComponent* next = nullptr;
            // The focus's own container is searched first, then the whole displayer. A result
            // equal to the focus falls through to the focus's own key handling.
            if (CComponentContainer* container = f->GetParent())
                next = container->FindNextTabStop(f, backwards);
            if (!next)
                next = FindNextTabStop(f, backwards);
            if (next != f) {
                SetFocus(next);
                return true;
            }
        }
        if (f->ProcessEvent(e))
            return true;
        // Arrow navigation runs only on CE_Char and only after the focus left the key unhandled.
        if (e.type == CE_Char && IsArrowKey(e.key)) {
            CComponent* next = FindFocusInDirection(this, f, e.key);
            if (next != f) {
                SetFocus(next);
                return true;
            }
        }
    }
    // Button presses arrive only as bits in a move's flags, so changes against the last move are
    // turned into down and up events, routed before the move itself. Example: previous 0 and flags
    // MOUSE_Left give one CE_LeftDown.
    if (e.type == CE_MouseMove) {
        uint32_t before = previousButtons;
        previousButtons = e.flags;
        const uint32_t bits[] = {MOUSE_Left, MOUSE_Right};
        const uint32_t ups[] = {CE_LeftUp, CE_RightUp};
        const uint32_t downs[] = {CE_LeftDown, CE_RightDown};
        for (int i = 0; i < 2; ++i) {
            bool was = (before & bits[i]) != 0;
            bool is = (e.flags & bits[i]) != 0;
            if (was == is)
                continue;
            CComponentEvent change = e;
            change.type = was ? ups[i] : downs[i];
            CComponentContainer::ProcessEvent(change);
        }
    }
    return CComponentContainer::ProcessEvent(e);
}

template <class T>
CComponent* CAbstractComponentDisplayer<T>::FindFocusInDirection(CComponentContainer* container, CComponent* current,
                                                                 int key)
{
    if (!container || container->GetChildren().empty())
        return nullptr;
    // Angles are in degrees, counter-clockwise with screen y flipped: Right is 0, Up 90, Left 180,
    // Down 270.
    double direction = key == KEY_Up ? 90.0 : key == KEY_Left ? 180.0 : key == KEY_Down ? 270.0 : 0.0;
    tRect from;
    if (current)
        current->GetScreenRect(from);
    tPoint centre = CentreOf(from);
    // Distances are squared, so only candidates whose centres are within about 316 pixels can be
    // chosen.
    double bestDistance = 100000.0;
    CComponent* best = nullptr;
    std::vector<CComponent*> snapshot(container->GetChildren().begin(), container->GetChildren().end());
    for (CComponent* child : snapshot) {
        // Only enabled components take part, so the arrows never land on a disabled one.
        if (!child->IsVisible() || !child->IsEnabled())
            continue;
        CComponent* candidate = child;
        // A child that is not a tab stop is searched recursively, and the best candidate found
        // inside it competes here.
        if (!(child->GetFlags() & CF_TabStop)) {
            candidate = FindFocusInDirection(child, current, key);
            if (!candidate)
                continue;
        }
        if (candidate == current)
            continue;
        tRect r;
        candidate->GetScreenRect(r);
        tPoint c = CentreOf(r);
        double dx = c.x - centre.x;
        double dy = c.y - centre.y;
        double distance = dx * dx + dy * dy;
        double angle = std::atan2(-dy, dx) * 180.0 / 3.1415925;
        while (angle < 0.0)
            angle += 360.0;
        double off = std::fabs(angle - direction);
        // A candidate is accepted when it lies within 45 degrees of the direction. The 315 test
        // covers the wrap at 0: an angle of 350 against Right gives off = 350 and is accepted.
        if ((off <= 45.0 || off >= 315.0) && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best ? best : current;
}

template <class T>
bool CAbstractComponentDisplayer<T>::ProcessInputEvent(const Kelvra::tInputEvent& e)
{
    CComponentEvent c;
    const int a = e.value1;
    const int b = e.value2;
    switch (e.type) {
    case Kelvra::INPUT_MOUSE_MOVE:
    case Kelvra::INPUT_WHEEL_UP:
    case Kelvra::INPUT_WHEEL_DOWN:
        // The x coordinate is in the high 16 bits and y in the signed low 16 bits. Example:
        // 0x00640032 gives (100, 50).
        c.point = tPoint(a >> 16, static_cast<int16_t>(a & 0xFFFF));
        if (e.type == Kelvra::INPUT_MOUSE_MOVE) {
            c.type = CE_MouseMove;
            c.flags = static_cast<uint32_t>(b);
        } else {
            c.type = CE_MouseWheel;
            c.value = e.type == Kelvra::INPUT_WHEEL_UP ? 1 : -1;
        }
        break;
    case Kelvra::INPUT_KEY_DOWN:
    case Kelvra::INPUT_KEY_UP:
        c.type = e.type == Kelvra::INPUT_KEY_DOWN ? CE_KeyDown : CE_KeyUp;
        c.value = b;
        c.key = static_cast<uint16_t>(a & 0xFFFF);
        break;
    case Kelvra::INPUT_CHAR:
        c.type = CE_Char;
        c.key = static_cast<uint16_t>(b & 0xFFFF);
        break;
    // Other input types are not converted, and every input event reports handled.
    default: return true;
    }
    ProcessEvent(c);
    return true;
}

template <class T>
bool CAbstractComponentDisplayer<T>::ProcessRenderFrameEvent(const QV::tRenderFrameEvent& e)
{
    // Only frame events of type 1 resize the screen; every frame event reports handled.
    if (e.type == 1)
        SetScreenSize(e.size.x, e.size.y);
    return true;
}

template <class T>
bool CAbstractComponentDisplayer<T>::ProcessServiceEvent(const char* message, QV::IService* sender)
{
    // Other messages return false.
    if (!message || std::string(message) != "AssetLoader.AssetsLoaded")
        return false;
    // Checked, not assumed: any service may send a text that looks like this one.
    auto* loader = dynamic_cast<Kelvra::Asset::IAssetLoader*>(sender);
    if (!loader) {
        Log("CAbstractComponentDisplayer No AssetLoader found");
        return true;
    }
    if (Kelvra::Asset::KAsset* asset = loader->GetAsset(Kelvra::Asset::ASSET_FONT, "GUI.Default"))
        if (KFont* found = static_cast<KFont*>(asset->GetProperty("Font")))
            defaultFont = found;
    return true;
}

template <class T>
void CAbstractComponentDisplayer<T>::Subscribe(const char* name, QV::IService* service)
{
    std::string which = name ? name : "";
    if (which == "WindowFrame") {
        if (auto* frames = dynamic_cast<IEventProducer<QV::tRenderFrameEvent>*>(service))
            frames->AddListener(static_cast<EventListener<QV::tRenderFrameEvent>*>(this));
    } else if (which == "Input") {
        // input is overwritten even when the cast fails, leaving it null.
        KInput* found = dynamic_cast<KInput*>(service);
        if (found)
            found->AddListener(static_cast<EventListener<Kelvra::tInputEvent>*>(this));
        input = found;
    }
}

template <class T>
void CAbstractComponentDisplayer<T>::Unsubscribe(const char* name, QV::IService* service)
{
    std::string which = name ? name : "";
    if (which == "WindowFrame") {
        if (auto* frames = dynamic_cast<IEventProducer<QV::tRenderFrameEvent>*>(service))
            frames->RemoveListener(static_cast<EventListener<QV::tRenderFrameEvent>*>(this));
    } else if (which == "Input") {
        if (KInput* found = dynamic_cast<KInput*>(service))
            found->RemoveListener(static_cast<EventListener<Kelvra::tInputEvent>*>(this));
        // input is cleared even when the service is not a KInput.
        input = nullptr;
    }
}

template <class T>
void CAbstractComponentDisplayer<T>::ServiceAdded(const char* name, QV::IService* service)
{
    Subscribe(name, service);
}

template <class T>
void CAbstractComponentDisplayer<T>::ServiceRemoved(const char* name, QV::IService* service)
{
    Unsubscribe(name, service);
}

template <class T>
void CAbstractComponentDisplayer<T>::Init()
{
    // Without an environment, nothing is subscribed.
    if (!environment)
        return;
    if (QV::IService* frames = environment->GetService("WindowFrame"))
        Subscribe("WindowFrame", frames);
    if (QV::IService* found = environment->GetService("Input"))
        Subscribe("Input", found);
}

template <class T>
void CAbstractComponentDisplayer<T>::Exit()
{
    if (environment) {
        if (QV::IService* frames = environment->GetService("WindowFrame"))
            Unsubscribe("WindowFrame", frames);
        if (QV::IService* found = environment->GetService("Input"))
            Unsubscribe("Input", found);
    }
    // input is cleared even when no environment is available.
    input = nullptr;
}

template <class T>
void CAbstractComponentDisplayer<T>::UpdateTree(CComponent* component)
{
    // The component is updated before its children, and its queued events are processed only after
    // the whole subtree has been updated.
    component->Update(elapsed);
    std::vector<CComponent*> snapshot(component->GetChildren().begin(), component->GetChildren().end());
    for (CComponent* child : snapshot)
        UpdateTree(child);
    component->EventListener<CComponentEvent>::ProcessQueuedEvents();
}

template <class T>
void CAbstractComponentDisplayer<T>::Update(float elapsedSeconds)
{
    elapsed = elapsedSeconds;
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        UpdateTree(child);
    // Components deleted during the update pass stay in the tree until this flush, which runs once
    // after every subtree has been updated.
    FlushDeleted();
}

namespace {

void SendScreenSize(CComponent* component, const CComponentEvent& e)
{
    // The event reaches the component before any of its descendants.
    component->ProcessEvent(e);
    std::vector<CComponent*> snapshot(component->GetChildren().begin(), component->GetChildren().end());
    for (CComponent* child : snapshot)
        SendScreenSize(child, e);
}

}  // namespace

template <class T>
void CAbstractComponentDisplayer<T>::BroadcastScreenSize(int width, int height)
{
    CComponentEvent e;
    e.type = CE_ScreenSize;
    e.point = tPoint(width, height);
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        SendScreenSize(child, e);
}

template <class T>
void CAbstractComponentDisplayer<T>::SetViewport(const tViewport& viewport)
{
    int x = static_cast<int>(viewport.X);
    int y = static_cast<int>(viewport.Y);
    int w = static_cast<int>(viewport.Width);
    int h = static_cast<int>(viewport.Height);
    // The viewport values are cast to int, which drops any fraction; the new width and height
    // reach every component.
    clientRect = tRect(x, y, w, h);
    BroadcastScreenSize(w, h);
}

template <class T>
void CAbstractComponentDisplayer<T>::SetScreenSize(int width, int height)
{
    clientRect.SetSize(width, height);
    BroadcastScreenSize(width, height);
}

template <class T>
void CAbstractComponentDisplayer<T>::PushClip(int x, int y, int width, int height, int offsetX, int offsetY)
{
    // The clip and the offset are pushed together here, but each is popped and read on its own.
    clipStack.push_back({x, y, width, height});
    offsetStack.push_back(tPoint(offsetX, offsetY));
}

template <class T>
void CAbstractComponentDisplayer<T>::PopClip()
{
    // The popped entry is the one the matching push stored, and it is applied again; each stack
    // does nothing when empty.
    if (!clipStack.empty()) {
        tClip top = clipStack.back();
        clipStack.pop_back();
        SetClipRect(top.x, top.y, top.width, top.height);
    }
    if (!offsetStack.empty()) {
        tPoint top = offsetStack.back();
        offsetStack.pop_back();
        SetDrawOffset(top.x, top.y);
    }
}

template <class T>
void CAbstractComponentDisplayer<T>::GetClip(int& x, int& y, int& width, int& height, int& offsetX, int& offsetY)
{
    // The outputs are left unchanged when their stack is empty.
    if (!clipStack.empty()) {
        const tClip& top = clipStack.back();
        x = top.x;
        y = top.y;
        width = top.width;
        height = top.height;
    }
    if (!offsetStack.empty()) {
        offsetX = offsetStack.back().x;
        offsetY = offsetStack.back().y;
    }
}

template <class T>
void CAbstractComponentDisplayer<T>::DeleteComponent(CComponent* component)
{
    if (!component)
        return;
    // The component is disabled and hidden first. It is deleted through its parent component, or
    // through the displayer when it has none, and so is only queued until the next flush.
    component->Enable(false);
    component->SetVisible(false);
    CComponentContainer* owner = component->GetParentComponent();
    if (!owner)
        owner = this;
    owner->Delete(component);
}

template <class T>
void CAbstractComponentDisplayer<T>::DeleteComponentByID(int id)
{
    // Only top-level children that are not deleted are searched, in order, and only the first
    // match is deleted.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot) {
        if (child->IsDeleted())
            continue;
        CComponent* found = child->GetID() == id ? child : child->FindByID(id);
        if (found) {
            DeleteComponent(found);
            return;
        }
    }
}

template class CAbstractComponentDisplayer<CGUIComponent>;
