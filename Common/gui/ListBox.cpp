// List box drawing and registration.
#include "gui/ListBox.h"

#include "app/KRenderer.h"
#include "gui/ComponentDisplayer.h"

namespace {

ICloneAble* CreateListBox()
{
    // Registered list boxes select on click and hide their bar while every item fits.
    return new CGUIListBox(0, 0, 0, 0, 0, LST_ClickSelect | LST_AutoHideBar);
}

const bool registered = CGUIComponentDisplayer::Instance().Register("ListBox", &CreateListBox, true);

}  // namespace

CGUIListBox::CGUIListBox(int x, int y, int w, int h, int componentId, uint32_t listStyle)
    : CAbstractListBox<CGUIComponent, CGUIScrollBar>(x, y, w, h, listStyle, componentId)
{
    // Overrides the template's default item height of 12.
    itemHeight = 16;
    ModifyEdge(EDGE_Sunken, 0);
    // After the edge change, the client rect is recomputed and the box is resized to its own size,
    // so the size-dependent layout is redone for the new client area.
    RecalcClientRect();
    Resize(w, h);
}

void CGUIListBox::DisplayContent(KRenderer* renderer, int x, int y)
{
    renderer->SetTexture(0, nullptr);
    if (!(edge & EDGE_NoBackground))
        renderer->FillRect(x, y, width, height, colors[5], 0, 0, 0, 0.0f);
    if (!font)
        return;
    // Pixel offset of item 0 from the area top: firstVisible 3 with itemHeight 16 gives -48, so
    // selected item 5 is filled at y + 32.
    const int top = -firstVisible * itemHeight;
    // Highlights stop at the scroll bar, whose width is 0 while it is hidden.
    const int areaWidth = clientRect.Width() - bar->GetWidth();
    const bool showHover = hover != -1 && !(style & LST_NoHover);
    if (selected != -1)
        renderer->FillRect(x, y + top + selected * itemHeight, areaWidth, itemHeight, colors[13], 0, 0, 0, 0.0f);
    if (showHover)
        renderer->FillRect(x, y + top + hover * itemHeight, areaWidth, itemHeight, colors[25], 0, 0, 0, 0.0f);
    renderer->SetRenderMode(3);
    // Rows above the area are skipped and the loop ends at the first row at or past the box
    // height. Text is drawn only where GetItemRect yields a rect; selected and hovered rows use
    // colour slot 14.
    for (int i = 0; i < GetItemCount(); ++i) {
        const int row = top + i * itemHeight;
        if (row >= height)
            break;
        if (row < 0)
            continue;
        const bool highlighted = i == selected || (showHover && i == hover);
        tRect r;
        if (GetItemRect(i, r))
            DisplayText(renderer, x, y, items[static_cast<size_t>(i)].text.c_str(), TXT_Left | TXT_VCenter,
                        colors[highlighted ? 14 : 8], &r);
    }
}

ICloneAble* CGUIListBox::Clone()
{
    // The class name is reset after the copy, as in the label's Clone.
    CGUIListBox* copy = new CGUIListBox(*this);
    copy->className = "ListBox";
    return copy;
}
