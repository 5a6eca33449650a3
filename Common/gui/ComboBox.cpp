// Combo box layout, sizing to the font and registration.
#include "gui/ComboBox.h"

#include "gui/ComponentDisplayer.h"

namespace {

ICloneAble* CreateComboBox()
{
    // Factory for the registry: zero size and no popup.
    return new CGUIComboBox(0, 0, 0, 0, nullptr, 0);
}

const bool registered = CGUIComponentDisplayer::Instance().Register("ComboBox", &CreateComboBox, true);

}  // namespace

CGUIComboBox::CGUIComboBox(int x, int y, int w, int h, CComponent* popup, int componentId)
    : CAbstractComboBox<CGUIComponent, CGUIEdit, CGUIButton, CGUIListBox>(x, y, w, h, popup, componentId)
{
    const int clientWidth = clientRect.Width();
    // Lays out one row: the edit from the left edge, the button in the last COMBO_ButtonWidth
    // pixels of the client width.
    edit->Move(0, 0);
    edit->Resize(clientWidth - COMBO_ButtonWidth, COMBO_RowHeight);
    edit->Enable(false);
    button->Move(clientWidth - COMBO_ButtonWidth, 0);
    button->Resize(COMBO_ButtonWidth, COMBO_RowHeight);
    // Clears the list's frame images; SetVisual below later copies the combo's own visuals to it.
    for (int i = FV_TopLeft; i <= FV_BottomRight; ++i)
        list->SetVisual(i, tImageSection());
    const tImageSection image = GetCustomVisual(CV_ComboButton);
    // When a button image exists it is drawn as the overlay and the caption is emptied so no text
    // shows over it.
    if (image.texture) {
        button->SetCustomVisual(CV_Overlay, image);
        button->SetCaptionZ("");
    }
    // The combo's height is set to the edit's row height.
    Resize(width, edit->GetHeight());
    ApplyFont(font);
    RecalcClientRect();
}

void CGUIComboBox::ApplyFont(KFont* newFont)
{
    SetFont(newFont);
    // The row height is at least COMBO_RowHeight and grows to the font's height of
    // COMBO_MeasuringText.
    int rowHeight = COMBO_RowHeight;
    if (newFont)
        rowHeight = std::max(rowHeight, newFont->GetTextHeight(COMBO_MeasuringText));
    edit->Resize(edit->GetWidth(), rowHeight);
    // The list may be absent; only it takes the row height as its item size.
    if (list) {
        list->SetFont(newFont);
        list->SetItemSize(rowHeight, 0);
    }
    edit->SetFont(newFont);
    button->SetFont(newFont);
    button->Resize(button->GetWidth(), rowHeight);
    // Edit and button share the new row height, and the combo takes it as its height.
    Resize(width, edit->GetHeight());
    RecalcClientRect();
}

void CGUIComboBox::SetVisual(int index, const tImageSection& section)
{
    // Each frame image set on the combo is mirrored to the list so both look alike.
    CGUIComponent::SetVisual(index, section);
    if (list)
        list->SetVisual(index, section);
}

ICloneAble* CGUIComboBox::Clone()
{
    // The copy keeps all state; className is set again to the registry name.
    CGUIComboBox* copy = new CGUIComboBox(*this);
    copy->className = "ComboBox";
    return copy;
}
