// Slider drawing, attributes and registration.
#include "gui/Slider.h"

#include "app/KRenderer.h"
#include "gui/ComponentDisplayer.h"
#include "text/StringConversion.h"
#include "text/XMLElement.h"

#include <string>

namespace {

ICloneAble* CreateSlider()
{
    // The constructor gives this 20 by 20 slider a thumb of 20 and a full length of 20.
    return new CGUISlider(0, 0, 20, 20, 0, 0);
}

const bool registered = CGUIComponentDisplayer::Instance().Register("Slider", &CreateSlider, true);

}  // namespace

CGUISlider::CGUISlider(int x, int y, int w, int h, uint32_t sliderStyle, int componentId)
    : CAbstractSlider<CGUIComponent>(x, y, w, h, sliderStyle, componentId)
{
}

// Only the thumb is drawn, at GetThumbRect offset by the given origin. A textured custom visual is
// drawn at its own size; otherwise a component color fills the thumb rect. With full length 0,
// that rect is the whole slider.
void CGUISlider::DisplayContent(KRenderer* renderer, int x, int y)
{
    tRect r;
    GetThumbRect(r);
    const tImageSection thumb = GetCustomVisual(CV_SliderThumb);
    if (thumb.texture) {
        // Textures of these two formats get a different render mode before drawing.
        if (thumb.texture->format == 7 || thumb.texture->format == 9)
            renderer->SetRenderMode(6);
        renderer->DrawSection(x + r.left, y + r.top, &thumb, 0xFFFFFFFF, -1, -1, -1, 0.0f);
        return;
    }
    renderer->SetRenderMode(2);
    renderer->FillRect(x + r.left, y + r.top, r.right - r.left, r.bottom - r.top, colors[13], 0, 0, 0, 0.0f);
}

void CGUISlider::Load(QV::Strings::XMLElement* element)
{
    if (!element)
        return;
    CGUIComponent::Load(element);
    // Both values go through SetRange. A SliderLength of 0 becomes 20 when FullLength is nonzero,
    // and the thumb is re-placed for the current value, which may be clamped.
    SetRange(static_cast<int>(StringToUInt(element->GetAttribute("FullLength"))),
             static_cast<int>(StringToUInt(element->GetAttribute("SliderLength"))));
}

void CGUISlider::Save(QV::Strings::XMLElement* element)
{
    if (!element)
        return;
    CGUIComponent::Save(element);
    element->SetAttribute("FullLength", std::to_string(fullLength));
    element->SetAttribute("SliderLength", std::to_string(thumbLength));
}

ICloneAble* CGUISlider::Clone()
{
    CGUISlider* copy = new CGUISlider(*this);
    copy->className = "Slider";
    return copy;
}
