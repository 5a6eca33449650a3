// Drawing base of widgets: theme copy, background, frames, focus outline, text drawing.
#include "gui/GUIComponent.h"

#include "app/KRenderer.h"
#include "gui/ComponentDisplayer.h"

#include <cmath>

namespace {

// Every FillRect argument after the colour is passed as zero, so callers only choose the rectangle
// and colour.
void Fill(KRenderer* renderer, int x, int y, int w, int h, tColor color)
{
    renderer->FillRect(x, y, w, h, color, 0, 0, 0, 0.0f);
}

bool IsOpaque(tColor color)
{
    // Only a top byte of exactly 0xFF counts as opaque; any smaller value in that byte sends
    // callers down their translucent path.
    return (color >> 24) == 0xFF;
}

ICloneAble* CreateGUIComponent()
{
    CGUIComponent* component = new CGUIComponent(0);
    component->className = "GUI.Component";
    return component;
}

// The factory is registered under the same class name it stamps on new instances, and this runs
// during static initialization before any code in this file is called.
const bool registered = CGUIComponentDisplayer::Instance().Register("GUI.Component", &CreateGUIComponent, true);

}  // namespace

CGUIComponent::CGUIComponent(int componentId) : CComponent(componentId)
{
    // The theme is copied by value into colors and visuals, so later changes to the displayer's
    // theme do not reach those arrays; the static GetThemeColor reads the live theme instead.
    CopyTheme();
}

CGUIComponent::CGUIComponent(int x, int y, int w, int h, int componentId) : CComponent(x, y, w, h, componentId)
{
    CopyTheme();
}

CGUIComponent::CGUIComponent(int x, int y, int w, int h, const std::string& text, int componentId)
    : CComponent(x, y, w, h, text, componentId)
{
    CopyTheme();
}

void CGUIComponent::CopyTheme()
{
    CGUIComponentDisplayer& displayer = CGUIComponentDisplayer::Instance();
    font = displayer.GetDefaultFont();
    customVisuals = displayer.GetThemeCustomVisuals();
    for (int i = 0; i < COMPONENT_COLOR_COUNT; ++i)
        colors[i] = displayer.GetThemeColor(i);
    const std::vector<tImageSection>& theme = displayer.GetThemeVisuals();
    // The loop is bounded by both sizes: a short theme leaves the remaining visuals as they were,
    // and entries beyond FV_Count are ignored.
    for (size_t i = 0; i < theme.size() && i < FV_Count; ++i)
        visuals[i] = theme[i];
}

ICloneAble* CGUIComponent::Clone()
{
    // The defaulted copy constructor copies visuals, customVisuals and the colour array, and
    // className is then set again.
    CGUIComponent* copy = new CGUIComponent(*this);
    copy->className = "GUI.Component";
    return copy;
}

tColor CGUIComponent::GetThemeColor(int index)
{
    // OR-ing in 0xFF000000 forces the top byte to 0xFF, so IsOpaque is always true for the result.
    return CGUIComponentDisplayer::Instance().GetThemeColor(index) | 0xFF000000u;
}

tImageSection CGUIComponent::GetCustomVisual(int key) const
{
    auto it = customVisuals.find(key);
    // find is used instead of operator[], so a missing key returns a default section without
    // inserting an entry into the map.
    return it == customVisuals.end() ? tImageSection() : it->second;
}

void CGUIComponent::SetCustomVisual(int key, const tImageSection& section)
{
    customVisuals[key] = section;
}

void CGUIComponent::SetVisual(int index, const tImageSection& section)
{
    // An out-of-range index is ignored silently rather than written outside the array.
    if (index < 0 || index >= FV_Count)
        return;
    visuals[index] = section;
    // The loop walks a copy of the child list, not the container itself; each child that is a
    // CGUIComponent recurses, so the whole subtree receives the section.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        if (CGUIComponent* drawn = dynamic_cast<CGUIComponent*>(child))
            drawn->SetVisual(index, section);
    // The client rect depends on visuals[FV_TopLeft] and visuals[FV_BottomRight], and
    // HasVisualFrame tests FV_TopLeft's width, so it must be recomputed after any change.
    RecalcClientRect();
}

int CGUIComponent::GetBorderWidth(int side)
{
    // A framed component without pieces reports 1 pixel per side for a flat edge and 2 pixels
    // otherwise; these match the insets used by RecalcClientRect.
    if (IsFramed() && !HasVisualFrame() && side != FV_Background)
        return (edge & EDGE_Flat) ? 1 : 2;
    return side >= 0 && side < FV_Count ? visuals[side].width : 0;
}

int CGUIComponent::GetBorderHeight(int side)
{
    if (IsFramed() && !HasVisualFrame() && side != FV_Background)
        return (edge & EDGE_Flat) ? 1 : 2;
    return side >= 0 && side < FV_Count ? visuals[side].height : 0;
}

// Example: a raised frame without pieces on 100x50 gives 104x54 when toOuter is set and 96x46 when
// it is not; with pieces, a 5x5 top-left and a 6x6 bottom-right add 11 to each axis.
void CGUIComponent::AdjustSize(tPoint& size, bool toOuter)
{
    if (!IsFramed())
        return;
    int dx, dy;
    if (HasVisualFrame()) {
        dx = visuals[FV_TopLeft].width + visuals[FV_BottomRight].width;
        dy = visuals[FV_TopLeft].height + visuals[FV_BottomRight].height;
    } else {
        dx = dy = (edge & EDGE_Flat) ? 2 : 4;
    }
    if (!toOuter) {
        dx = -dx;
        dy = -dy;
    }
    size.x += dx;
    size.y += dy;
}

void CGUIComponent::RecalcClientRect()
{
    // The client rect is in local coordinates starting at (0,0), then shrunk by the frame.
    clientRect = tRect(0, 0, width, height);
    if (!IsFramed())
        return;
    if (HasVisualFrame()) {
        clientRect.left += visuals[FV_TopLeft].width;
        clientRect.top += visuals[FV_TopLeft].height;
        clientRect.right -= visuals[FV_BottomRight].width;
        clientRect.bottom -= visuals[FV_BottomRight].height;
        return;
    }
    // Example: a sunken 100x50 component gets a client rect of (2,2,98,48), consistent with
    // AdjustSize's total of 4.
    int inset = (edge & EDGE_Flat) ? 1 : 2;
    clientRect.left += inset;
    clientRect.top += inset;
    clientRect.right -= inset;
    clientRect.bottom -= inset;
}

void CGUIComponent::Display(CGUIComponentDisplayer* displayer)
{
    tPoint offset = displayer->GetDrawOffset();
    // With CF_CustomDraw set, the displayer and renderer pointers travel as intptr_t event
    // arguments, and DisplayContent is skipped entirely.
    if (flags & CF_CustomDraw) {
        RaiseEvent(OE_CustomDraw, reinterpret_cast<intptr_t>(displayer),
                   reinterpret_cast<intptr_t>(displayer->renderer), offset.x, offset.y);
        return;
    }
    DisplayContent(displayer->renderer, offset.x, offset.y);
}

void CGUIComponent::DisplayNonClient(CGUIComponentDisplayer* displayer)
{
    tPoint offset = displayer->GetDrawOffset();
    DisplayBackground(displayer->renderer, offset.x, offset.y);
}

void CGUIComponent::DisplayBackground(KRenderer* renderer, int x, int y)
{
    renderer->SetRenderMode(6);
    // EDGE_NoBackground skips only the fill; the frame below is still drawn.
    if (!(edge & EDGE_NoBackground)) {
        tPoint origin;
        GetClientOrigin(origin);
        int cw = clientRect.Width();
        int ch = clientRect.Height();
        const tImageSection& background = visuals[FV_Background];
        if (background.texture) {
            int rotation = background.flags & tImageSection::ROTATION_MASK;
            // For rotation values 1 and 3, the requested width and height are swapped before
            // drawing.
            if (rotation == 1 || rotation == 3)
                std::swap(cw, ch);
            // DrawSection takes a non-const pointer, so a local copy is passed rather than the
            // stored visual.
            tImageSection piece = background;
            renderer->DrawSection(x + origin.x, y + origin.y, &piece, colors[15], cw, ch, -1, 0.0f);
        } else {
            tColor c = colors[15];
            // An opaque colour uses render mode 2; a translucent one uses mode 4 with texture slot
            // 0 cleared.
            if (IsOpaque(c)) {
                renderer->SetRenderMode(2);
            } else {
                renderer->SetRenderMode(4);
                renderer->SetTexture(0, nullptr);
            }
            renderer->DrawQuad(x + origin.x, y + origin.y, cw, ch, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, 0,
                               0, 0, 0.0f);
        }
    }
    // The frame covers the full outer rectangle and is drawn after the background, so it lies on
    // top of it.
    DisplayFrame(renderer, edge, tRect(x, y, width, height));
}

void CGUIComponent::DrawEdgeLines(KRenderer* renderer, const tRect& r, const int colorIndices[8])
{
    // Entries 0, 1, 6 and 7 form the outer one-pixel ring (top, left, right, bottom); entries 2 to
    // 5 form the ring inside it. Colours come from the live theme via GetThemeColor, not from the
    // component's copy.
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = r.Width(), H = r.Height();
    renderer->SetTexture(0, nullptr);
    Fill(renderer, L, T, W - 1, 1, GetThemeColor(colorIndices[0]));
    Fill(renderer, L, T, 1, H - 1, GetThemeColor(colorIndices[1]));
    Fill(renderer, L + 1, T + 1, W - 2, 1, GetThemeColor(colorIndices[2]));
    Fill(renderer, L + 1, T + 1, 1, H - 2, GetThemeColor(colorIndices[3]));
    Fill(renderer, R - 2, T + 2, 1, H - 2, GetThemeColor(colorIndices[4]));
    Fill(renderer, L + 2, B - 2, W - 2, 1, GetThemeColor(colorIndices[5]));
    Fill(renderer, R - 1, T + 1, 1, H - 1, GetThemeColor(colorIndices[6]));
    Fill(renderer, L + 1, B - 1, W - 1, 1, GetThemeColor(colorIndices[7]));
}

void CGUIComponent::DrawPieces(KRenderer* renderer, const tRect& r, int first)
{
    // first is 0 or FV_SunkenFirst, and the eight pieces are read in the order top-left, top,
    // top-right, left, right, bottom-left, bottom, bottom-right.
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = r.Width(), H = r.Height();
    tImageSection p[8];
    for (int k = 0; k < 8; ++k)
        p[k] = visuals[first + k];
    const tColor tint = colors[30];
    renderer->DrawSection(L, T, &p[0], tint, -1, -1, -1, 0.0f);
    // The top edge spans the gap between the corners; for example, W=100 with 8-pixel corners
    // stretches it to 84.
    renderer->DrawSection(L + p[0].width, T, &p[1], tint, W - p[0].width - p[2].width, -1, -1, 0.0f);
    renderer->DrawSection(R - p[2].width, T, &p[2], tint, -1, -1, -1, 0.0f);
    // The side pieces' height is H minus twice the top edge piece's height.
    renderer->DrawSection(L, T + p[0].height, &p[3], tint, -1, H - 2 * p[1].height, -1, 0.0f);
    renderer->DrawSection(R - p[4].width, T + p[0].height, &p[4], tint, -1, H - 2 * p[1].height, -1, 0.0f);
    renderer->DrawSection(L, B - p[5].height, &p[5], tint, -1, -1, -1, 0.0f);
    renderer->DrawSection(L + p[0].width, B - p[6].height, &p[6], tint, W - p[5].width - p[7].width, -1, -1, 0.0f);
    renderer->DrawSection(R - p[7].width, B - p[7].height, &p[7], tint, -1, -1, -1, 0.0f);
}

void CGUIComponent::DisplayFrame(KRenderer* renderer, uint32_t frameEdge, const tRect& outer)
{
    // Both tables list theme colour indices in DrawEdgeLines order; sunken swaps which indices
    // land on the top-left and bottom-right lines.
    static const int raised[8] = {22, 22, 20, 20, 16, 16, 21, 21};
    static const int sunken[8] = {21, 21, 16, 16, 22, 22, 20, 20};
    renderer->SetRenderMode(6);
    // When several edge bits are set, Raised wins over Sunken, and Sunken wins over Flat.
    if (frameEdge & EDGE_Raised) {
        if (HasVisualFrame())
            DrawPieces(renderer, outer, 0);
        else
            DrawEdgeLines(renderer, outer, raised);
    } else if (frameEdge & EDGE_Sunken) {
        if (HasVisualFrame())
            DrawPieces(renderer, outer, FV_SunkenFirst);
        else
            DrawEdgeLines(renderer, outer, sunken);
    } else if (frameEdge & EDGE_Flat) {
        const int L = outer.left, T = outer.top, R = outer.right, B = outer.bottom;
        const int W = outer.Width(), H = outer.Height();
        const tColor c = colors[21];
        renderer->SetTexture(0, nullptr);
        Fill(renderer, L, T, W, 1, c);
        // The side lines span H-2 starting one row down, so they do not redraw the corner pixels
        // already covered by the top and bottom rows.
        Fill(renderer, L, T + 1, 1, H - 2, c);
        Fill(renderer, R - 1, T + 1, 1, H - 2, c);
        Fill(renderer, L, B - 1, W, 1, c);
    }
}

void CGUIComponent::DisplayFocusFrame(KRenderer* renderer, int x, int y, const tRect& r)
{
    // r is relative to (x, y), and the outline is one pixel wide in colors[1].
    if (flags & CF_NoFocusFrame)
        return;
    const tColor c = colors[1];
    const int w = r.Width(), h = r.Height();
    Fill(renderer, x + r.left, y + r.top, 1, h, c);
    Fill(renderer, x + r.left, y + r.top, w, 1, c);
    Fill(renderer, x + r.left + w - 1, y + r.top, 1, h, c);
    Fill(renderer, x + r.left, y + r.top + h - 1, w, 1, c);
}

void CGUIComponent::SetAlphaMode(KRenderer* renderer, tColor color)
{
    // The choice rests only on the top byte, as tested by IsOpaque.
    if (IsOpaque(color)) {
        renderer->SetRenderState(3, 1, 0);
        return;
    }
    renderer->SetRenderState(3, 0, 0);
    renderer->SetRenderState(5, 4, 0);
    renderer->SetRenderState(6, 5, 0);
}

tRect CGUIComponent::TextArea(const tRect* rect)
{
    tRect area;
    if (rect)
        area = *rect;
    else
        GetLocalRect(area);
    return area;
}

void CGUIComponent::DisplayText(KRenderer* renderer, int x, int y, const char* text, uint32_t textFlags, tColor color,
                                const tRect* rect)
{
    // Without a font nothing is drawn; a null text pointer is treated as an empty string.
    if (!font)
        return;
    const char* shown = text ? text : "";
    const tRect p = TextArea(rect);
    renderer->SetRenderMode(6);
    if (!(textFlags & TXT_MultiLine)) {
        // The single-line path gives PlaceText the caller's rect, which may be null, rather than
        // the resolved area p.
        tPoint at = PlaceText(shown, textFlags, rect);
        // The shadow is drawn first, one pixel down and right in 0xFF000000, so the real text
        // lands on top of it.
        if (textFlags & TXT_Shadow)
            renderer->DrawText(font, x + at.x + 1, y + at.y + 1, shown, 0xFF000000, 0.0f);
        renderer->DrawText(font, x + at.x, y + at.y, shown, color, 0.0f);
        return;
    }
    std::vector<std::string> lines = (textFlags & TXT_WordWrap) ? BreakText(shown, p.Width()) : SplitLines(shown);
    const int n = static_cast<int>(lines.size());
    int top = p.top;
    // Vertical placement assumes 20 pixels per line, while the loop advances by measured heights;
    // for example, height 100 with 3 lines and VCenter starts at top+20.
    if ((textFlags & TXT_VerticalMask) == TXT_VCenter)
        top += (p.Height() - n * 20) / 2;
    else if ((textFlags & TXT_VerticalMask) == TXT_Bottom)
        top = p.bottom - n * 20;
    for (const std::string& line : lines) {
        int left = p.left;
        // Example: a 200-wide area and a 120-wide line give left = p.left + 40.
        if ((textFlags & TXT_HorizontalMask) == TXT_HCenter)
            left += (p.Width() - font->GetTextWidth(line.c_str())) / 2;
        else if ((textFlags & TXT_HorizontalMask) == TXT_Right)
            left = p.right - font->GetTextWidth(line.c_str());
        if (textFlags & TXT_Shadow)
            renderer->DrawText(font, x + left + 1, y + top + 1, line.c_str(), 0xFF000000, 0.0f);
        renderer->DrawText(font, x + left, y + top, line.c_str(), color, 0.0f);
        top += font->GetTextHeight(line.c_str());
    }
}

void CGUIComponent::DisplayTextScaled(KRenderer* renderer, int x, int y, const char* text, uint32_t textFlags,
                                      tColor color, const tRect* rect, float scale)
{
    if (!font)
        return;
    const char* shown = text ? text : "";
    const tRect p = TextArea(rect);
    renderer->SetRenderMode(6);
    if (!(textFlags & TXT_MultiLine)) {
        tPoint at = PlaceText(shown, textFlags, rect);
        renderer->DrawTextScaled(font, x + at.x, y + at.y, shown, scale, scale, color, 0, 0, 0, 0.0f);
        return;
    }
    // This version always breaks to the area width whatever TXT_WordWrap says, and it draws no
    // shadow.
    std::vector<std::string> lines = BreakText(shown, p.Width());
    const int n = static_cast<int>(lines.size());
    int top = p.top;
    // The half-gap is computed with integer division and then scaled; for example, height 100, 3
    // lines and scale 2 give an offset of 40.
    if ((textFlags & TXT_VerticalMask) == TXT_VCenter)
        top = p.top + static_cast<int>(scale * ((p.Height() - n * 20) / 2));
    else if ((textFlags & TXT_VerticalMask) == TXT_Bottom)
        top = static_cast<int>(p.bottom - scale * n * 20);
    for (const std::string& line : lines) {
        // Width is measured unscaled; right alignment scales it, so right=300, width 100 and scale
        // 1.5 give left=150.
        int lineWidth = font->GetTextWidth(line.c_str());
        int left = p.left;
        if ((textFlags & TXT_HorizontalMask) == TXT_HCenter)
            left = p.left + static_cast<int>(scale * ((p.Width() - lineWidth) / 2));
        else if ((textFlags & TXT_HorizontalMask) == TXT_Right)
            left = static_cast<int>(p.right - scale * lineWidth);
        renderer->DrawTextScaled(font, x + left, y + top, line.c_str(), scale, scale, color, 0, 0, 0, 0.0f);
        // Each step is truncated separately; a 13-pixel line at scale 1.5 advances 19 pixels.
        top += static_cast<int>(scale * font->GetTextHeight(line.c_str()));
    }
}
