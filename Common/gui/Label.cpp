// Label drawing and registration.
#include "gui/Label.h"

#include "app/KRenderer.h"
#include "gui/ComponentDisplayer.h"

namespace {

ICloneAble* CreateLabel()
{
    // The factory makes a zero-size label with an empty caption and id 0; placement and text are
    // set on the object after creation.
    CGUILabel* label = new CGUILabel(0, 0, 0, 0, std::string(), 0);
    label->className = "Label";
    return label;
}

// Registration happens during static initialization; the stored result only forces the call to
// run.
const bool registered = CGUIComponentDisplayer::Instance().Register("Label", &CreateLabel, true);

}  // namespace

CGUILabel::CGUILabel(int x, int y, int w, int h, const std::string& text, int componentId)
    : CAbstractLabel<CGUIComponent>(x, y, w, h, text, TXT_HCenter | TXT_VCenter, componentId)
{
}

CGUILabel::CGUILabel(int x, int y, int w, int h, uint32_t alignment, const std::string& text, int componentId)
    : CAbstractLabel<CGUIComponent>(x, y, w, h, text, alignment, componentId)
{
}

void CGUILabel::DisplayContent(KRenderer* renderer, int x, int y)
{
    // The render mode is set before the font check, so it changes even when the caption is not
    // drawn.
    renderer->SetRenderMode(3);
    if (!font)
        return;
    tRect r;
    GetLocalRect(r);
    // The caption is laid out in the local rect with colour slot 8; the LABEL_Scaled bit switches
    // to the scaled call with textScale.
    if (style & LABEL_Scaled)
        DisplayTextScaled(renderer, x, y, caption.c_str(), textAlignment, colors[8], &r, textScale);
    else
        DisplayText(renderer, x, y, caption.c_str(), textAlignment, colors[8], &r);
}

ICloneAble* CGUILabel::Clone()
{
    // The copy constructor copies every field; the class name is then set again explicitly.
    CGUILabel* copy = new CGUILabel(*this);
    copy->className = "Label";
    return copy;
}
