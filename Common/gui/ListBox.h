// List box: a vertical, scrollable list of text items, each with an integer of item data. It
// keeps one selected and one hover item, selects by click and by keys, reports selection,
// hover and double clicks, scrolls with a bar of its own and can flow items into columns.
#pragma once

#include "gui/ScrollBar.h"
#include "plat/message.h"
#include "plat/time.h"

#include <string>
#include <vector>

// Style bits kept in the component's style field: click selection, column flow, a bar hidden while
// every item fits, and no hover highlight.
constexpr uint32_t LST_ClickSelect = 0x1;
constexpr uint32_t LST_MultiColumn = 0x2;
constexpr uint32_t LST_AutoHideBar = 0x4;
constexpr uint32_t LST_NoHover = 0x8;

// Width the layout gives the scroll bar whenever it is shown.
constexpr int LIST_BarWidth = 20;

template <class T, class TScrollBar>
class CAbstractListBox : public T {
public:
    // The bar has to exist before itemWidth is taken, because ItemAreaWidth subtracts its width.
    // With LST_MultiColumn the starting column count is derived from that width.
    CAbstractListBox(int x, int y, int width, int height, uint32_t listStyle, int id) : T(x, y, width, height, id)
    {
        this->className = "ListBox";
        this->style = listStyle;
        this->flags |= CF_TabStop;
        this->RecalcClientRect();
        // The bar starts at the right edge with the full height and the box's own id.
        bar = new TScrollBar(width - LIST_BarWidth, 0, LIST_BarWidth, height, 0, id);
        AttachBar();
        bar->SetRange(0, 0, 0);
        itemWidth = ItemAreaWidth();
        columns = 1;
        if (this->style & LST_MultiColumn)
            columns = ColumnsFor(itemWidth);
        UpdateLayout();
    }

    // The copy gets a scroll bar of its own, laid out like the original's.
    CAbstractListBox(const CAbstractListBox& other)
        : T(other),
          items(other.items),
          firstVisible(other.firstVisible),
          hover(other.hover),
          selected(other.selected),
          itemWidth(other.itemWidth),
          itemHeight(other.itemHeight),
          columns(other.columns),
          visibleRows(other.visibleRows),
          lastClick(other.lastClick),
          clickArmed(other.clickArmed)
    {
        // The bar pointer is not copied: the copy builds its own bar with the original's position,
        // size and id, and becomes that bar's listener.
        const tPoint at = other.bar->GetLocation();
        bar = new TScrollBar(at.x, at.y, other.bar->GetWidth(), other.bar->GetHeight(), 0, other.bar->GetID());
        AttachBar();
        UpdateLayout();
    }

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        const bool enabled = this->IsEnabled();
        switch (e.type) {
        case CE_MouseLeave:
            // Leaving the box always clears the hover and reports -1 with data 0.
            hover = -1;
            this->RaiseEventGlobal(OE_ListNotify, -1, 0, 0, 0);
            return true;
        case CE_MouseMove:
            if (enabled) {
                // A move with the left button up re-arms clicking. A click disarms it, so a second
                // press arrives only after the mouse has moved with the button released.
                if (!(e.flags & MOUSE_Left))
                    clickArmed = true;
                // Hover changes are reported only on entering a different item; moving outside the
                // item area keeps the last hover.
                if (InItemArea(e.point)) {
                    const int item = ItemAt(e.point);
                    if (item != hover) {
                        hover = item;
                        this->RaiseEventGlobal(OE_ListNotify, hover, GetItemData(hover), 0, 0);
                    }
                }
            }
            break;
        case CE_MouseWheel:
            // The wheel event is converted from box coordinates to bar coordinates and passed to
            // the bar. It is consumed even when the box is disabled or the mouse is outside.
            if (this->IsMouseInside() && enabled) {
                CComponentEvent forwarded = e;
                this->ComponentToScreen(forwarded.point, this);
                this->ScreenToClient(forwarded.point, bar);
                bar->ProcessEvent(forwarded);
            }
            return true;
        case CE_LeftDown:
            if (enabled && InItemArea(e.point)) {
                const int item = ItemAt(e.point);
                if ((this->style & LST_ClickSelect) && (e.flags & MOUSE_Left) && clickArmed) {
                    clickArmed = false;
                    const uint32_t now = GetTickCount();
                    // A double click needs the same item and at most GetDoubleClickTime ticks
                    // since the last selecting click: with lastClick 1000, now 1300 and a limit of
                    // 500, it counts. A miss gives item -1, which clears the selection.
                    const bool doubleClick = item == selected && now - lastClick <= GetDoubleClickTime();
                    SetSelectedIndex(item);
                    lastClick = now;
                    if (doubleClick)
                        this->RaiseEventGlobal(OE_DoubleClick, selected, 0, 0, 0);
                    return true;
                }
            }
            break;
        case CE_KeyDown:
            // Keys are handled only with at least one item and while enabled; unhandled keys fall
            // through to the base.
            if (!items.empty() && enabled && HandleKey(e.key))
                return true;
            break;
        case CE_Resize:
        case CE_ResizeClient: {
            // The base handles the resize first, so clientRect already holds the new size. The bar
            // keeps its present width, which is 0 while hidden.
            T::ProcessEvent(e);
            if (!bar)
                return true;
            const int barWidth = bar->GetWidth();
            itemWidth = ItemAreaWidth();
            columns = (this->style & LST_MultiColumn) ? ColumnsFor(itemWidth) : 1;
            bar->Move(this->clientRect.Width() - barWidth, 0);
            bar->Resize(barWidth, this->clientRect.Height());
            UpdateLayout();
            return true;
        }
        default: break;
        }
        return T::ProcessEvent(e);
    }

    // The scroll bar's changes move the first visible item.
    bool ProcessEvent(const COutputEvent& e) override
    {
        if (e.type == OE_ScrollChanged && e.component == bar)
            firstVisible = static_cast<int>(e.param1) * columns;
        return false;
    }

    uint32_t ModifyStyle(uint32_t add, uint32_t remove) override
    {
        const uint32_t result = T::ModifyStyle(add, remove);
        // The relayout is skipped while bar is still null, before the constructor has made it.
        if (bar)
            UpdateLayout();
        return result;
    }

    virtual void UpdateLayout()
    {
        if (this->style & LST_MultiColumn)
            columns = ColumnsFor(itemWidth);
        const int count = GetItemCount();
        // Counts whole rows in the client height, capped at the item count, so count <=
        // visibleRows means every item fits.
        visibleRows = std::clamp(this->clientRect.Height() / itemHeight, 0, count);
        // Example: 10 items, 1 column, client height 80 and itemHeight 16 give visibleRows 5 and
        // rowCount 11. The bar range is then 0 to 6 with a page of 5.
        const int rowCount = count == 0 ? 0 : count / columns + 1;
        // An auto-hidden bar keeps its height but gets width 0; a shown bar is put back at full
        // width on the right edge.
        if ((this->style & LST_AutoHideBar) && count <= visibleRows) {
            bar->Resize(0, bar->GetHeight());
        } else {
            bar->Resize(LIST_BarWidth, bar->GetHeight());
            bar->Move(this->clientRect.Width() - LIST_BarWidth, 0);
        }
        // When everything fits, the range is emptied and the selection is not scrolled to.
        if (rowCount < visibleRows || count <= visibleRows) {
            bar->SetRange(0, 0, 0);
            return;
        }
        bar->SetRange(0, rowCount - visibleRows, visibleRows);
        if (selected != -1)
            ScrollToSelection();
    }
    virtual int FindItem(const std::string& text)
    {
        // Returns the first exact match, or -1 when none matches.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].text == text)
                return static_cast<int>(i);
        return -1;
    }
    virtual int FindItemByData(int data)
    {
        // Returns the first item whose data matches, or -1.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].data == data)
                return static_cast<int>(i);
        return -1;
    }
    virtual void SetSelectedIndex(int index)
    {
        // Clearing always reports -1. An out-of-range index is ignored without any event. A valid
        // index scrolls into view and is reported with its data, even when it is already selected.
        if (index == -1) {
            selected = -1;
            this->RaiseEventGlobal(OE_SelectionSet, -1, 0, 0, 0);
            return;
        }
        if (!IsValid(index))
            return;
        selected = index;
        ScrollToSelection();
        this->RaiseEventGlobal(OE_SelectionSet, index, items[static_cast<size_t>(index)].data, 0, 0);
    }
    virtual int GetSelectedIndex() { return selected; }
    virtual int GetItemCount() { return static_cast<int>(items.size()); }
    virtual int AddItem(const std::string& text, int data)
    {
        // The new item is always appended at the end, and its index is returned after the
        // relayout.
        items.push_back({text, data});
        UpdateLayout();
        return GetItemCount() - 1;
    }
    virtual void ClearItems()
    {
        items.clear();
        selected = -1;
        // The hover is reported before it is reset; items is already empty at this point, so the
        // data reported is 0.
        if (hover != -1)
            this->RaiseEventGlobal(OE_ListNotify, hover, GetItemData(hover), 0, 0);
        hover = -1;
        UpdateLayout();
    }
    virtual std::string GetItemText(int index)
    {
        // An invalid index gives an empty string.
        return IsValid(index) ? items[static_cast<size_t>(index)].text : std::string();
    }
    virtual void SetItemText(int index, const std::string& text)
    {
        if (IsValid(index))
            items[static_cast<size_t>(index)].text = text;
    }
    virtual void SetItemData(int index, int data)
    {
        if (IsValid(index))
            items[static_cast<size_t>(index)].data = data;
    }
    // An invalid index yields 0, the same as an item whose stored data is 0.
    virtual int GetItemData(int index) { return IsValid(index) ? items[static_cast<size_t>(index)].data : 0; }
    virtual bool GetItemRect(int index, tRect& out)
    {
        if (!IsValid(index))
            return false;
        // Positions are relative to firstVisible: item 7 with firstVisible 0, 3 columns, width 50
        // and height 16 lands at (50, 32).
        const int k = index - firstVisible;
        tRect r((k % columns) * itemWidth, (k / columns) * itemHeight, itemWidth, itemHeight);
        // Rows wholly above or below the client area yield an empty rect and false. A row cut at
        // the top has its top raised to 0.
        if (r.bottom <= 0 || r.top >= this->clientRect.Height()) {
            out = tRect();
            return false;
        }
        if (r.top < 0)
            r.top = 0;
        out = r;
        return true;
    }
    // The item area spans the client height and stops at the scroll bar.
    virtual void GetItemArea(tRect& out) { out = tRect(0, 0, ItemAreaWidth(), this->clientRect.Height()); }
    virtual void SetItemSize(int height, int width)
    {
        // The item height is at least 1, which keeps the divisions in UpdateLayout and ItemAt
        // defined.
        itemHeight = height <= 0 ? 1 : height;
        columns = 1;
        if (this->style & LST_MultiColumn) {
            // The width is used only with LST_MultiColumn, where it is at least 4. A single column
            // always spans the whole item area.
            itemWidth = width < 4 ? 4 : width;
            columns = ColumnsFor(itemWidth);
        } else {
            itemWidth = ItemAreaWidth();
        }
        UpdateLayout();
    }

    // Selects the first item with that data; -1 (selection unchanged) when there is none.
    int SelectByData(int data)
    {
        const int index = FindItemByData(data);
        // A data value with no item leaves the selection as it was and raises no event.
        if (index != -1)
            SetSelectedIndex(index);
        return index;
    }
    int GetItemHeight() const { return itemHeight; }
    int GetItemWidth() const { return itemWidth; }
    int GetHoverIndex() const { return hover; }
    int GetFirstVisible() const { return firstVisible; }
    int GetVisibleRows() const { return visibleRows; }
    int GetColumns() const { return columns; }
    TScrollBar* GetScrollBar() const { return bar; }

protected:
    struct tItem {
        std::string text;
        int data;
    };

    void AttachBar()
    {
        // The bar is marked CF_Part, added as a child, and reports to this box, whose output
        // ProcessEvent picks up its scroll changes.
        bar->ModifyFlags(CF_Part, 0);
        this->Add(bar);
        bar->AddListener(this);
    }
    // The cast to unsigned turns -1 and other negatives into huge values, so they fail the bound
    // check.
    bool IsValid(int index) const { return static_cast<unsigned>(index) < items.size(); }
    int ItemAreaWidth() const { return this->clientRect.Width() - (bar ? bar->GetWidth() : 0); }
    // At least one column: an item area of 230 with a width of 50 gives 4.
    int ColumnsFor(int width) const { return width > 0 ? std::max(1, ItemAreaWidth() / width) : 1; }
    bool InItemArea(const tPoint& p)
    {
        tRect area;
        GetItemArea(area);
        return area.Contains(p);
    }
    // The item under a client point, -1 for none; a miss also forgets the last click.
    int ItemAt(const tPoint& p)
    {
        // Example: point (120, 40), itemHeight 16, 3 columns of width 50, firstVisible 6 gives row
        // base 2 * 3 + 6 = 12, plus column 2 = item 14. Points to the right of the last column
        // give -1.
        int index = (p.y / itemHeight) * columns + firstVisible;
        if (itemWidth <= 0 || p.x >= itemWidth * columns) {
            index = -1;
        } else {
            index += p.x / itemWidth;
            if (!IsValid(index))
                index = -1;
        }
        if (index == -1)
            lastClick = 0;
        return index;
    }
    // Scrolls so the selected row is the first or the last whole row shown.
    void ScrollToSelection()
    {
        // Only the bar position is set, in rows. firstVisible follows when the bar reports
        // OE_ScrollChanged. Example: selected 20, 1 column, 5 rows, firstVisible 10 gives position
        // 16, showing rows 16 to 20.
        if (selected < firstVisible)
            bar->SetPosition(selected / columns);
        else if (selected >= firstVisible + visibleRows * columns)
            bar->SetPosition(std::max(0, selected / columns - visibleRows + 1));
    }
    bool HandleKey(uint16_t key)
    {
        // Each pair of key codes acts the same. A step past the end gives an index that
        // SetSelectedIndex ignores. Returning false at either end lets the base class process the
        // key.
        const int count = GetItemCount();
        switch (key) {
        case 0xD0:
        case 0x50:
            if (selected == -1)
                SetSelectedIndex(0);
            else if (selected < count - 1)
                SetSelectedIndex(selected + columns);
            else
                return false;
            return true;
        case 0xC8:
        case 0x48:
            if (selected == -1)
                SetSelectedIndex(0);
            else if (selected > 0)
                SetSelectedIndex(selected - columns);
            else
                return false;
            return true;
        case 0xC9:
        // Page moves span visibleRows * columns items and are clamped to the first or last item;
        // with nothing selected, the forward page starts from -1.
        case 0x49: SetSelectedIndex(std::max(0, selected - visibleRows * columns)); return true;
        case 0xD1:
        case 0x51: SetSelectedIndex(std::min(count - 1, selected + visibleRows * columns)); return true;
        case 0xC7:
        case 0x47:
            // Jumping to either end is refused when the selection is already there.
            if (selected == 0)
                return false;
            SetSelectedIndex(0);
            return true;
        case 0xCF:
        case 0x4F:
            if (selected == count - 1)
                return false;
            SetSelectedIndex(count - 1);
            return true;
        default: return false;
        }
    }

    // Items in display order; indices into this vector are what the events and the public methods
    // use.
    std::vector<tItem> items;
    // Index of the first shown item, kept as the bar's row position times columns.
    int firstVisible = 0;
    int hover = -1;
    int selected = -1;
    int itemWidth = 0;
    int itemHeight = 12;
    int columns = 1;
    int visibleRows = 0;
    // Tick count of the last selecting click; ItemAt clears it on a miss, so a click on empty
    // space cannot start a double click.
    uint32_t lastClick = 0;
    bool clickArmed = true;
    TScrollBar* bar = nullptr;
};

class CGUIListBox : public CAbstractListBox<CGUIComponent, CGUIScrollBar> {
public:
    CGUIListBox(int x, int y, int width, int height, int id, uint32_t listStyle);

    void DisplayContent(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
};
