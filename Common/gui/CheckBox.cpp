// Check box and radio button drawing and registration.
#include "gui/CheckBox.h"

#include "app/KRenderer.h"
#include "gui/ComponentDisplayer.h"

#include <algorithm>

namespace {

ICloneAble* CreateCheckBox()
{
    // Factory for the registry: a check box of zero size, empty caption and style 0.
    return new CGUICheckBox(0, 0, 0, 0, 0);
}

ICloneAble* CreateRadioButton()
{
    return new CGUIRadioButton(0, 0, 20, 20, 0);
}

// Both registrations run during static initialisation; the flags only keep the calls.
const bool checkBoxRegistered = CGUIComponentDisplayer::Instance().Register("CheckBox", &CreateCheckBox, true);
const bool radioRegistered = CGUIComponentDisplayer::Instance().Register("RadioButton", &CreateRadioButton, true);

// The cross of a checked box: corner to corner both ways.
void DrawCross(KRenderer* renderer, int left, int top, int size, tColor color)
{
    // Lines are drawn without a texture. For left 10, top 5, size 20 the cross runs (10,5)-(29,24)
    // and (29,5)-(10,24).
    renderer->SetTexture(0, nullptr);
    tPoint a(left, top), b(left + size - 1, top + size - 1);
    renderer->DrawLine(&a, &b, color, 0, 0.0f);
    tPoint c(left + size - 1, top), d(left, top + size - 1);
    renderer->DrawLine(&c, &d, color, 0, 0.0f);
}

}  // namespace

CGUICheckBox::CGUICheckBox(int x, int y, int w, int h, const std::string& text, uint32_t boxStyle, int componentId)
    : CAbstractCheckBox<CGUIComponent>(x, y, w, h, text, boxStyle, componentId)
{
}

CGUICheckBox::CGUICheckBox(int x, int y, int w, int h, int componentId)
    : CGUICheckBox(x, y, w, h, std::string(), 0, componentId)
{
}

void CGUICheckBox::DisplayContent(KRenderer* renderer, int x, int y)
{
    renderer->SetRenderMode(3);
    const int cw = clientRect.right - clientRect.left;
    const int ch = clientRect.bottom - clientRect.top;
    const tImageSection checkedImage = GetCustomVisual(CV_Checked);
    const tImageSection uncheckedImage = GetCustomVisual(CV_Unchecked);
    const bool images = checkedImage.texture && uncheckedImage.texture;
    // Low boxes shrink with the height, never below nothing.
    int box = std::max(0, std::min(20, height - 4));
    // With images the box takes the checked image's height, and the unchecked image is drawn at
    // the same place.
    if (images)
        box = checkedImage.height;
    // Centres the box vertically: height 24 gives box 20 and inset 2; height 14 gives box 10 and
    // inset 2.
    const int inset = (height - box) / 2;
    const bool boxRight = (style & CHK_BoxRight) != 0;
    if (font) {
        // The caption starts 4 pixels past the box; with the box on the right it starts at x and
        // keeps the same width.
        tRect r(x + inset + box + 4, y, cw - inset - box - 2, ch);
        if (boxRight)
            r = tRect(x, y, cw - inset - box - 2, ch);
        // The rectangle already holds x and y, so the text origin is 0, 0.
        DisplayText(renderer, 0, 0, caption.c_str(), textAlignment, colors[8], &r);
    }
    if (images) {
        // The image path ends here: no fill, frame or check mark is drawn over the images.
        const int offset = boxRight ? width - checkedImage.width : 0;
        renderer->SetRenderMode(3);
        renderer->DrawSection(x + inset + offset, y + inset, IsChecked() ? &checkedImage : &uncheckedImage, 0xFFFFFFFF,
                              -1, -1, -1, 0.0f);
        return;
    }
    const int offset = boxRight ? width - box : 0;
    const int left = x + inset + offset;
    const int top = y + inset;
    renderer->SetTexture(0, nullptr);
    renderer->SetRenderMode(2);
    // The box is filled with colour 15 while pushed, otherwise colour 5.
    renderer->FillRect(left, top, box, box, IsPushed() ? colors[15] : colors[5], 0, 0, 0, 0.0f);
    if (box >= 2)  // a smaller box has no room for its frame lines
        DisplayFrame(renderer, EDGE_Sunken, tRect(left, top, box, box));
    if (!IsChecked())
        return;
    const tImageSection mark = GetCustomVisual(CV_CheckMark);
    if (mark.texture) {
        // The mark is centred on the whole height by its own size, not on the box: height 24 and
        // mark 12 give j 6 on both axes.
        const int j = (height - mark.height) / 2;
        renderer->DrawSection(x + j + offset, y + j, &mark, 0xFFFFFFFF, -1, -1, -1, 0.0f);
    } else {
        // Without a check mark image the checked state is shown as a cross in the text colour.
        DrawCross(renderer, left, top, box, colors[8]);
    }
}

ICloneAble* CGUICheckBox::Clone()
{
    CGUICheckBox* copy = new CGUICheckBox(*this);
    copy->className = "CheckBox";
    return copy;
}

CGUIRadioButton::CGUIRadioButton(int x, int y, int w, int h, const std::string& text, int componentId)
    : CAbstractRadioButton<CGUIComponent>(x, y, w, h, text, componentId)
{
    // Colour 8 is what DrawCross uses for this radio's mark; its caption takes the theme colour 8
    // instead.
    SetColor(8, 0xFF000000);
}

CGUIRadioButton::CGUIRadioButton(int x, int y, int w, int h, int componentId)
    : CGUIRadioButton(x, y, w, h, std::string(), componentId)
{
}

void CGUIRadioButton::DisplayContent(KRenderer* renderer, int x, int y)
{
    renderer->SetRenderMode(3);
    const int cw = clientRect.right - clientRect.left;
    const int ch = clientRect.bottom - clientRect.top;
    // The radio box follows the client height, capped at 20, where the check box uses height minus
    // 4.
    const int box = std::max(0, std::min(20, ch));
    const int inset = (ch - box) / 2;
    if (font) {
        tRect r(x + inset + box + 4, y, cw - inset - box - 2, ch);
        DisplayText(renderer, 0, 0, caption.c_str(), TXT_Left | TXT_VCenter, GetThemeColor(8), &r);
    }
    renderer->SetTexture(0, nullptr);
    renderer->SetRenderMode(2);
    // The radio box is filled with theme colour 5 whether pushed or not and gets no frame.
    renderer->FillRect(x + inset, y + inset, box, box, GetThemeColor(5), 0, 0, 0, 0.0f);
    if (IsChecked())
        DrawCross(renderer, x + inset, y + inset, box, colors[8]);
}

ICloneAble* CGUIRadioButton::Clone()
{
    // The copy keeps all state; className is set again to the registry name.
    CGUIRadioButton* copy = new CGUIRadioButton(*this);
    copy->className = "RadioButton";
    return copy;
}
