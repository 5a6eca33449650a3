// The process's displayer: renderer-bound clipping, the drawing pass and the theme visuals.
#include "app/KRenderer.h"
#include "core/Environment.h"
#include "gui/ComponentDisplayer.h"
#include "gui/GUIComponent.h"

#include <algorithm>

// Returns a function-local static, so the displayer is built on first use; the registrations in
// Label.cpp and ListBox.cpp call this from namespace-scope initializers and get a constructed
// object whatever the static initialization order.
CGUIComponentDisplayer& CGUIComponentDisplayer::Instance()
{
    static CGUIComponentDisplayer displayer;
    return displayer;
}

CGUIComponentDisplayer::CGUIComponentDisplayer()
{
    // The displayer is published in the environment under "GUI" from construction; the destructor
    // withdraws the same key.
    QV::Service::Environment::Instance()->SetService("GUI", static_cast<QV::IService*>(this));
}

CGUIComponentDisplayer::~CGUIComponentDisplayer()
{
    // The service is withdrawn first, so lookups of "GUI" made while the tree below is torn down
    // no longer find this object.
    QV::Service::Environment::Instance()->RemoveService("GUI");
    // The tree goes while the displayer is whole, so components reach a complete root.
    RemoveAllListeners();
    DeleteChildren(false);
    // Runs after DeleteChildren so that anything left in the deletion queue is released before the
    // displayer's own members go.
    CComponentContainer::FlushDeleted();
}

void CGUIComponentDisplayer::SetThemeVisual(unsigned index, const tImageSection& section)
{
    // Indices at or past THEME_VISUAL_LIMIT are dropped silently. Otherwise the list grows to
    // index + 1 with empty sections in the gaps: setting index 5 on an empty list gives six
    // entries, 0 to 4 empty.
    if (index >= THEME_VISUAL_LIMIT)
        return;
    if (themeVisuals.size() <= index)
        themeVisuals.resize(index + 1, tImageSection());
    themeVisuals[index] = section;
}

void CGUIComponentDisplayer::ClearThemeVisuals()
{
    // Both the indexed visuals and the custom visuals are cleared together.
    themeVisuals.clear();
    themeCustomVisuals.clear();
}

void CGUIComponentDisplayer::SetClipRect(int x, int y, int w, int h)
{
    // The viewport is read first so that its fields other than position and size keep the
    // renderer's current values when it is written back.
    tViewport viewport;
    if (renderer)
        renderer->GetViewport(&viewport);
    // Negative corners are moved to 0 and the size shrinks by the same amount: x = -10, w = 50
    // becomes x = 0, w = 40.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Without a renderer the client rect stands in for the screen size.
    int screenWidth = renderer ? static_cast<int>(renderer->GetWidth()) : clientRect.Width();
    int screenHeight = renderer ? static_cast<int>(renderer->GetHeight()) : clientRect.Height();
    // The far edge is cut to the screen: on an 800-wide screen, x = 780, w = 40 gives w = 20.
    if (x + w > screenWidth)
        w = screenWidth - x;
    if (y + h > screenHeight)
        h = screenHeight - y;
    // A start past the screen edge pins x to the edge and empties the width.
    if (x > screenWidth) {
        x = screenWidth;
        w = 0;
    }
    if (y > screenHeight) {
        y = screenHeight;
        h = 0;
    }
    // Rects lying wholly off screen come out of the cuts with negative sizes; they are clamped to
    // 0 here.
    w = std::max(w, 0);
    h = std::max(h, 0);
    // An empty rect only sets nothingDrawn and leaves the renderer viewport as it was; callers
    // check the flag before drawing.
    if (w == 0 || h == 0) {
        nothingDrawn = true;
    } else {
        nothingDrawn = false;
        viewport.X = static_cast<uint32_t>(x);
        viewport.Y = static_cast<uint32_t>(y);
        viewport.Width = static_cast<uint32_t>(w);
        viewport.Height = static_cast<uint32_t>(h);
        if (renderer)
            renderer->SetViewport(&viewport);
    }
    // currentClip is recorded even when empty, so a later PushCurrentClip pushes the empty rect
    // and DisplayChildren sees a zero size and stops.
    currentClip.left = x;
    currentClip.top = y;
    currentClip.right = x + w;
    currentClip.bottom = y + h;
}

void CGUIComponentDisplayer::PushCurrentClip()
{
    // Saves the present clip together with the draw offset, so GetClip returns both and PopClip
    // restores them after a nested pass.
    PushClip(currentClip.left, currentClip.top, currentClip.Width(), currentClip.Height(), drawOffset.x, drawOffset.y);
}

void CGUIComponentDisplayer::Display()
{
    // With no renderer nothing is drawn and the children are not updated.
    if (!renderer)
        return;
    renderer->SetRenderState(0, 1, 0);
    renderer->SetRenderMode(1);
    // Every frame starts from a clip covering the whole client area; DisplayTopLevel pushes it as
    // the outer clip.
    currentClip = tRect(0, 0, clientRect.Width(), clientRect.Height());
    DisplayTopLevel();
}

void CGUIComponentDisplayer::DisplayTopLevel()
{
    PushCurrentClip();
    int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
    GetClip(x, y, w, h, ox, oy);
    // The children are copied before the loop, so children added or removed during Update or
    // drawing do not disturb the iteration.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot) {
        // Update runs on each child, including hidden ones, before the visibility check.
        child->Update(elapsed);
        if (!child->IsVisible())
            continue;
        tPoint at = child->GetLocation();
        // The non-client pass is clipped to the whole component rect; the client pass below is
        // clipped again to the client origin plus the local rect.
        SetClipRect(ox + at.x, oy + at.y, child->GetWidth(), child->GetHeight());
        SetDrawOffset(ox + at.x, oy + at.y);
        CGUIComponent* drawn = dynamic_cast<CGUIComponent*>(child);
        if (!nothingDrawn && drawn)
            drawn->DisplayNonClient(this);
        tPoint origin;
        child->GetClientOrigin(origin);
        tRect local;
        child->GetLocalRect(local);
        int left = ox + at.x + origin.x;
        int top = oy + at.y + origin.y;
        int right = left + local.Width();
        int bottom = top + local.Height();
        // The client area is drawn only when it has a size and its right and bottom edges lie past
        // the screen origin.
        if (right - left > 0 && bottom - top > 0 && right > 0 && bottom > 0) {
            SetClipRect(left, top, right - left, bottom - top);
            SetDrawOffset(left, top);
            if (!nothingDrawn)
                DisplayComponent(child);
        }
    }
    // Restores the outer clip and offset. Deletions queued during the pass are flushed only
    // afterwards, when no snapshot still refers to them.
    PopClip();
    SetDrawOffset(ox, oy);
    FlushDeleted();
}

void CGUIComponentDisplayer::DisplayComponent(CComponent* component)
{
    if (!component || !component->IsVisible())
        return;
    // Components that are not CGUIComponent draw nothing of their own; only their children are
    // drawn.
    if (CGUIComponent* drawn = dynamic_cast<CGUIComponent*>(component))
        drawn->Display(this);
    DisplayChildren(component);
}

void CGUIComponentDisplayer::DisplayChildren(CComponent* component)
{
    if (!component)
        return;
    // The caller has already set the clip to this component's client area; pushing it and reading
    // it back gives the area and offset for each child.
    PushCurrentClip();
    int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
    GetClip(x, y, w, h, ox, oy);
    // An empty client area skips all children, including their Update calls.
    if (w == 0 || h == 0) {
        PopClip();
        SetDrawOffset(ox, oy);
        return;
    }
    // Copied for the same reason as in DisplayTopLevel.
    std::vector<CComponent*> snapshot(component->GetChildren().begin(), component->GetChildren().end());
    for (CComponent* child : snapshot) {
        child->Update(elapsed);
        if (child->IsVisible())
            DisplayClipped(child, ox, oy, x, y, w, h);
    }
    // Restores the parent's clip and offset after all children.
    PopClip();
    SetDrawOffset(ox, oy);
}

namespace {

// Cuts [left, right) x [top, bottom) to the clip and to the parent area; false when they miss.
bool CutToArea(int& left, int& top, int& right, int& bottom, int cx, int cy, int cw, int ch, int ox, int oy, int pw,
               int ph)
{
    // The rect must overlap both the clip and the parent area at (ox, oy). Example: left 90, right
    // 150, clip x 0 width 100, parent width 120 gives left 90, right min(150, 100, 120) = 100.
    if (!(left < cx + cw && right > cx && top < cy + ch && bottom > cy && left < ox + pw && right > ox &&
          top < oy + ph && bottom > oy))
        return false;
    left = std::max({left, cx, ox});
    right = std::min({right, cx + cw, ox + pw});
    top = std::max({top, cy, oy});
    bottom = std::min({bottom, cy + ch, oy + ph});
    return true;
}

}  // namespace

void CGUIComponentDisplayer::DisplayClipped(CComponent* component, int ox, int oy, int cx, int cy, int cw, int ch)
{
    if (!component)
        return;
    // Without a parent component the parent area is made so large that only the clip cuts the
    // rect.
    int pw = 500000;
    int ph = 500000;
    if (CComponent* parentComponent = component->GetParentComponent()) {
        tRect area;
        parentComponent->GetLocalRect(area);
        pw = area.Width();
        ph = area.Height();
    }
    tPoint at = component->GetLocation();
    CGUIComponent* drawn = dynamic_cast<CGUIComponent*>(component);

    int left = ox + at.x;
    int top = oy + at.y;
    int right = left + component->GetWidth();
    int bottom = top + component->GetHeight();
    // The non-client part is clipped to the cut rect, but its offset stays at the uncut location,
    // so a partly hidden frame keeps its position.
    if (CutToArea(left, top, right, bottom, cx, cy, cw, ch, ox, oy, pw, ph)) {
        SetClipRect(left, top, right - left, bottom - top);
        SetDrawOffset(ox + at.x, oy + at.y);
        // An empty clip leaves the viewport as it was: drawing then would land outside the cut.
        if (!nothingDrawn && drawn)
            drawn->DisplayNonClient(this);
    }

    tPoint origin;
    component->GetClientOrigin(origin);
    tRect local;
    component->GetLocalRect(local);
    left = ox + at.x + origin.x;
    top = oy + at.y + origin.y;
    right = left + local.Width();
    bottom = top + local.Height();
    // The uncut corner is kept so content that is partly scrolled off keeps its coordinates: a
    // client left edge at -15 with the clip starting at 0 gives a clip from 0 and a draw offset of
    // -15.
    const int uncutLeft = left;
    const int uncutTop = top;
    if (CutToArea(left, top, right, bottom, cx, cy, cw, ch, ox, oy, pw, ph)) {
        SetClipRect(left, top, right - left, bottom - top);
        SetDrawOffset(uncutLeft, uncutTop);
        if (!nothingDrawn)
            DisplayComponent(component);
    }
}
