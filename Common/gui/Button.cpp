// Push button drawing and registration.
#include "gui/Button.h"

#include "app/KRenderer.h"
#include "gui/ComponentDisplayer.h"

namespace {

ICloneAble* CreateButton()
{
    // Factory for the registry: a 20 by 20 button with empty caption, id 0 and style 0, so it gets
    // the raised edge.
    return new CGUIButton(0, 0, 20, 20, std::string(), 0, 0);
}

const bool registered = CGUIComponentDisplayer::Instance().Register("Button", &CreateButton, true);

}  // namespace

void ReleaseCaptureOf(CComponent* component)
{
    // The capture is kept on the top-level container; it is released only when this component
    // holds it, so another widget's capture stays.
    CComponentContainer* root = component->GetTopLevel();
    if (root->GetCapture() == component)
        root->ReleaseCapture();
}

CGUIButton::CGUIButton(int x, int y, int w, int h, const std::string& text, int componentId, uint32_t buttonStyle)
    : CAbstractButton<CGUIComponent>(x, y, w, h, text, componentId, buttonStyle), pushedOffset(1, 1)
{
    // Flat buttons had their edge bits cleared in CAbstractButton and stay edgeless.
    if (!(buttonStyle & BTN_Flat))
        ModifyEdge(EDGE_Raised, 0);
    // Colour 14, the hover and focus text colour, starts equal to the normal text colour 8.
    SetColor(14, GetColor(8));
}

CGUIButton::CGUIButton(int x, int y, int w, int h, int componentId, uint32_t buttonStyle)
    : CGUIButton(x, y, w, h, std::string(), componentId, buttonStyle)
{
}

void CGUIButton::DisplayContent(KRenderer* renderer, int x, int y)
{
    tRect r;
    GetLocalRect(r);
    const bool pushed = IsPushed();
    if (!(style & BTN_Flat)) {
        // Swaps only the sunken and raised bits, keeping other edge bits; ModifyEdge runs only
        // when the state changed since the last draw.
        const uint32_t wanted = (edge & ~(EDGE_Sunken | EDGE_Raised)) | (pushed ? EDGE_Sunken : EDGE_Raised);
        if (wanted != edge)
            ModifyEdge(wanted, ~0u);
    }
    const tImageSection normal = GetCustomVisual(CV_ButtonNormal);
    const tImageSection hover = GetCustomVisual(CV_ButtonHover);
    const tImageSection down = GetCustomVisual(CV_ButtonPushed);
    // The images are used only as a full set of three; with any missing, none is drawn.
    if (normal.texture && hover.texture && down.texture) {
        const tImageSection& image = pushed ? down : (IsMouseInside() ? hover : normal);
        renderer->DrawSection(x, y, &image, 0xFFFFFFFF, -1, -1, -1, 0.0f);
    }
    if (font) {
        // With the default offset (1, 1) a pushed caption moves one pixel right and down.
        if (pushed) {
            r.left += pushedOffset.x;
            r.right += pushedOffset.x;
            r.top += pushedOffset.y;
            r.bottom += pushedOffset.y;
        }
        const tColor color = (IsMouseInside() || IsFocused()) ? colors[14] : colors[8];
        DisplayText(renderer, x, y, caption.c_str(), TXT_HCenter | TXT_VCenter, color, &r);
    }
    const tImageSection overlay = GetCustomVisual(CV_Overlay);
    if (overlay.texture) {
        // The overlay sinks by one pixel while pushed, like the caption with its default offset.
        const int shift = pushed ? 1 : 0;
        renderer->DrawSection(x + shift, y + shift, &overlay, 0xFFFFFFFF, -1, -1, -1, 0.0f);
    }
    if (IsFocused()) {
        tRect focusRect;
        // The focus frame sits one pixel inside the local rectangle on every side.
        GetLocalRect(focusRect);
        focusRect.left += 1;
        focusRect.top += 1;
        focusRect.right -= 1;
        focusRect.bottom -= 1;
        DisplayFocusFrame(renderer, x, y, focusRect);
    }
}

ICloneAble* CGUIButton::Clone()
{
    // The copy keeps all state; className is set again to the registry name.
    CGUIButton* copy = new CGUIButton(*this);
    copy->className = "Button";
    return copy;
}
