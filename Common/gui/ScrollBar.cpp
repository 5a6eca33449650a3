// Scroll bar arrow images, attributes and registration.
#include "gui/ScrollBar.h"

#include "gui/ComponentDisplayer.h"
#include "text/StringConversion.h"
#include "text/XMLElement.h"

#include <string>

namespace {

// The default bar is 20 by 20, vertical and has id 0.
ICloneAble* CreateScrollBar()
{
    return new CGUIScrollBar(0, 0, 20, 20, 0, 0);
}

const bool registered = CGUIComponentDisplayer::Instance().Register("Scrollbar", &CreateScrollBar, true);

// StringToUInt's result is cast to int, so values above INT_MAX come out negative.
int IntAttribute(QV::Strings::XMLElement* element, const char* name)
{
    return static_cast<int>(StringToUInt(element->GetAttribute(name)));
}

}  // namespace

CGUIScrollBar::CGUIScrollBar(int x, int y, int w, int h, uint32_t barStyle, int componentId)
    : CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider>(x, y, w, h, barStyle, componentId)
{
    // Horizontal bars take custom visuals 2 and 3 for their arrows, vertical ones take 0 and 1. An
    // arrow whose visual has no texture keeps its default look.
    const int first = (barStyle & SB_Horizontal) ? 2 : 0;
    const tImageSection up = GetCustomVisual(first);
    const tImageSection down = GetCustomVisual(first + 1);
    if (up.texture)
        firstArrow->SetCustomVisual(CV_Overlay, up);
    if (down.texture)
        secondArrow->SetCustomVisual(CV_Overlay, down);
}

void CGUIScrollBar::Load(QV::Strings::XMLElement* element)
{
    if (!element)
        return;
    CGUIComponent::Load(element);
    // The slider's style is separate from the bar's, so a horizontal bar switches its slider here
    // as well.
    if (style & SB_Horizontal)
        slider->ModifyStyle(SLD_Horizontal, 0);
    // A visible value of 0 makes SetRange use 20. A saved VisibleArea then replaces it through
    // SetVisibleArea, which recomputes the slider range.
    SetRange(IntAttribute(element, "Min"), IntAttribute(element, "Max"), 0);
    if (element->HasAttribute("VisibleArea"))
        SetVisibleArea(IntAttribute(element, "VisibleArea"));
}

void CGUIScrollBar::Save(QV::Strings::XMLElement* element)
{
    if (!element)
        return;
    CGUIComponent::Save(element);
    // All three values are written, so Load restores range and visible area together.
    element->SetAttribute("Min", std::to_string(minimum));
    element->SetAttribute("Max", std::to_string(maximum));
    element->SetAttribute("VisibleArea", std::to_string(visibleArea));
}

ICloneAble* CGUIScrollBar::Clone()
{
    CGUIScrollBar* copy = new CGUIScrollBar(*this);
    copy->className = "Scrollbar";
    return copy;
}
