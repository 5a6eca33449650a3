// Pull-in panel: placement, sliding and the handle strip.
#include "gui/PullIn.h"

#include "app/KInput.h"
#include "app/KRenderer.h"
#include "core/Environment.h"
#include "core/FindService.h"

#include <algorithm>

template <class T>
CAbstractPullIn<T>::CAbstractPullIn(int x, int y, int w, int h, const char* text, int componentId, uint32_t panelStyle)
    : T(x, y, w, h, text ? text : "", componentId)
{
    this->className = "PullIn";
    this->style = panelStyle;
    // Colour slot 1 takes theme colour 15.
    this->SetColor(1, T::GetThemeColor(15));
}

template <class T>
bool CAbstractPullIn<T>::ProcessEvent(const CComponentEvent& e)
{
    // Only input stops at a panel that is neither visible nor enabled: commands still apply.
    if (!this->IsVisible() && !this->IsEnabled() && IsInputEventType(e.type))
        return false;
    // Placement waits for CE_Added, because Measure needs a parent. A pinned panel starts shown,
    // any other starts with only its handle on screen.
    if (e.type == CE_Added) {
        if (this->style & PI_Pinned)
            PlaceShown();
        else
            PlaceHidden();
    }
    return T::ProcessEvent(e);
}

template <class T>
void CAbstractPullIn<T>::RecalcClientRect()
{
    // The handle strip is taken from the base client rect on the side facing into the screen. A
    // PI_Bottom panel loses its top strip.
    T::RecalcClientRect();
    tRect& c = this->clientRect;
    switch (Side()) {
    case PI_Bottom: c.top += handleSize; break;
    case PI_Top: c.bottom -= handleSize; break;
    case PI_Left: c.right -= handleSize; break;
    case PI_Right: c.left += handleSize; break;
    }
}

template <class T>
bool CAbstractPullIn<T>::GetHandleRect(tRect& out)
{
    const tRect& c = this->clientRect;
    switch (Side()) {
    // For PI_Bottom the strip starts below the top border. The default branch serves PI_Right and
    // any other side value.
    case PI_Bottom: out = tRect(c.left, this->GetBorderHeight(FV_Top), c.Width(), handleSize); break;
    case PI_Top: out = tRect(c.left, c.bottom, c.Width(), handleSize); break;
    case PI_Left: out = tRect(c.right, c.top, handleSize, c.Height()); break;
    default: out = tRect(this->GetBorderWidth(FV_Left), c.top, handleSize, c.Height()); break;
    }
    return true;
}

template <class T>
bool CAbstractPullIn<T>::Measure(tPoint& screenPosition, tPoint& screenSize)
{
    // Gives the panel origin in screen coordinates and the top-level size; false without a parent,
    // leaving both outputs untouched.
    CComponentContainer* parentNode = this->GetParent();
    if (!parentNode)
        return false;
    screenPosition = tPoint(0, 0);
    parentNode->ComponentToScreen(screenPosition, this);
    tRect screen;
    this->GetTopLevel()->GetLocalRect(screen);
    screenSize = screen.Size();
    return true;
}

template <class T>
void CAbstractPullIn<T>::Place(bool shown)
{
    tPoint p, screen;
    if (!Measure(p, screen))
        return;
    // Any slide in progress is dropped, so the next Update slides from the new resting place.
    slideDistance = 0.0f;
    const int s = handleSize, w = this->width, h = this->height;
    switch (Side()) {
    // With screen height 600, panel height 200 and handle 20, a shown bottom panel sits at 600 +
    // 20 - 200 = 420 and a hidden one at 580, leaving the handle visible.
    case PI_Bottom: this->Move(p.x, shown ? screen.y + s - h : screen.y - s); break;
    case PI_Top: this->Move(p.x, shown ? 0 : s - h); break;
    case PI_Left: this->Move(shown ? 0 : s - w, p.y); break;
    default: this->Move(shown ? screen.x + s - w : screen.x - s, p.y); break;
    }
}

template <class T>
bool CAbstractPullIn<T>::IsPulledOver()
{
    // Counts as pulled over when the mouse is inside the panel, or when the hovered component is
    // related to it.
    if (this->flags & CF_MouseInside)
        return true;
    CComponent* hovered = this->GetTopLevel()->GetHover();
    return hovered && hovered->IsRelatedTo(this);
}

template <class T>
void CAbstractPullIn<T>::Update(float dt)
{
    T::Update(dt);
    // Pinned panels, panels without a parent and panels blocked by a modal component never slide.
    if (!this->GetParent() || this->GetTopLevel()->IsBlockedByModal(this) || (this->style & PI_Pinned))
        return;
    tPoint p, screen;
    Measure(p, screen);
    const int W = screen.x, H = screen.y, w = this->width, h = this->height, s = handleSize;
    if (KInput* input = QV::FindService<KInput>(QV::Service::Environment::Instance(), "Input")) {
        tPoint mouse;
        input->GetMousePosition(&mouse);
        // While the mouse is outside the screen the panel stays where it is, whether shown, hidden
        // or partway.
        if (!tRect(0, 0, W, H).Contains(mouse))
            return;
    }
    const bool over = IsPulledOver();
    // The slide is kept in floats so small per-frame steps add up, while Move gets truncated
    // integers.
    float& d = slideDistance;
    float& X = slidePosition;
    switch (Side()) {
    case PI_Bottom:
        if (over) {
            if (p.y <= H - h + s)
                return;
            // Example: dt 0.1 at showSpeed 300 gives a step of 30, so a bottom panel at H - s
            // moves to H - s - 30. Once the rest of the way is no more than one step, it snaps to
            // its end position.
            float step = dt * showSpeed;
            if ((h - s) - d <= step) {
                this->Move(p.x, H - h + s);
                d = static_cast<float>(h - s);
            } else {
                d += step;
                this->Move(p.x, H - s - static_cast<int>(d));
            }
        } else {
            if (p.y >= H - s)
                return;
            // Hiding runs the same way back at hideSpeed, snapping to H - s with the distance
            // reset to 0.
            float step = dt * hideSpeed;
            if (d <= step) {
                this->Move(p.x, H - s);
                d = 0.0f;
            } else {
                d -= step;
                this->Move(p.x, H - s - static_cast<int>(d));
            }
        }
        break;
    case PI_Top:
        if (over) {
            // A top panel is fully shown at y = 0 and hidden at s - h, with only the handle strip
            // below the top edge.
            if (p.y >= 0)
                return;
            float step = dt * showSpeed;
            if ((h - s) - d <= step) {
                this->Move(p.x, 0);
                d = static_cast<float>(h - s);
            } else {
                d += step;
                this->Move(p.x, s - h + static_cast<int>(d));
            }
        } else {
            if (p.y <= s - h)
                return;
            float step = dt * hideSpeed;
            if (d <= step) {
                this->Move(p.x, s - h);
                d = 0.0f;
            } else {
                d -= step;
                this->Move(p.x, s - h + static_cast<int>(d));
            }
        }
        break;
    case PI_Left:
        if (over) {
            if (p.x >= 0)
                return;
            // Side panels move slidePosition directly and clamp it: a left panel runs between s -
            // w (handle only) and 0.
            X = std::min(X + dt * showSpeed, 0.0f);
        } else {
            if (p.x <= s - w)
                return;
            X = std::max(X - dt * hideSpeed, static_cast<float>(s - w));
        }
        this->Move(static_cast<int>(X), p.y);
        break;
    default:
        if (over) {
            if (p.x <= W - w)
                return;
            // A right panel runs between W - w (fully shown) and W - s (handle only).
            X = std::max(X - dt * showSpeed, static_cast<float>(W - w));
        } else {
            if (p.x >= W - s)
                return;
            X = std::min(X + dt * hideSpeed, static_cast<float>(W - s));
        }
        this->Move(static_cast<int>(X), p.y);
        break;
    }
}

// Explicit instantiation, so the member definitions in this file exist for CGUIComponent wherever
// the class is used.
template class CAbstractPullIn<CGUIComponent>;

CGUIPullIn::CGUIPullIn(int x, int y, int w, int h, const char* text, uint32_t panelStyle, int componentId)
    : CAbstractPullIn<CGUIComponent>(x, y, w, h, text, componentId, panelStyle)
{
    // The panel gets a raised edge on top of its base style.
    ModifyEdge(EDGE_Raised, 0);
}

void CGUIPullIn::DisplayBackground(KRenderer* renderer, int x, int y)
{
    tRect r;
    GetHandleRect(r);
    renderer->SetRenderMode(1);
    renderer->SetTexture(0, nullptr);
    // The handle strip is filled from theme colours 2 and 26, the caption is centred in it with
    // colour 9, and then the base background is drawn.
    renderer->FillRect(x + r.left, y + r.top, r.Width(), r.Height(), GetThemeColor(2), GetThemeColor(26),
                       GetThemeColor(2), GetThemeColor(26), 0.0f);
    DisplayText(renderer, x, y, caption.c_str(), TXT_HCenter | TXT_VCenter, GetThemeColor(9), &r);
    CGUIComponent::DisplayBackground(renderer, x, y);
}

ICloneAble* CGUIPullIn::Clone()
{
    // The class name is reset on the copy, as in the other Clone methods.
    CGUIPullIn* copy = new CGUIPullIn(*this);
    copy->className = "PullIn";
    return copy;
}
