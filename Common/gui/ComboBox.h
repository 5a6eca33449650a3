// Combo box: a drop-down choice. A read-only edit field shows the chosen item, a small button
// opens the list, and the list box drops down below the edit as a top-level component of the
// GUI tree while it is open. Choosing an item raises OE_ComboSelected (index, item data).
#pragma once

#include "app/KInput.h"
#include "core/Environment.h"
#include "core/FindService.h"
#include "gui/Edit.h"
#include "gui/ListBox.h"

#include <string>

constexpr int CV_ComboButton = 13;
constexpr int COMBO_ButtonWidth = 20;
constexpr int COMBO_RowHeight = 20;
// Measured for the row height: tall capitals and descenders, in ISO-8859-1.
constexpr const char* COMBO_MeasuringText =
    "\xC4\xD6\xDC"
    "AOyg,";

template <class T, class TEdit, class TButton, class TList>
class CAbstractComboBox : public T {
public:
    // The edit takes the width left of the button: at width 120 the edit is 100 wide and the
    // button sits at x 100, 20 wide. The list starts with no size, because OpenList sizes it each
    // time it opens.
    CAbstractComboBox(int x, int y, int width, int height, CComponent* popup, int id)
        : T(x, y, width, height, id), popupParent(popup)
    {
        this->className = "ComboBox";
        this->RecalcClientRect();
        this->flags |= CF_TabStop;
        edit = new TEdit(0, 0, width - COMBO_ButtonWidth, height, ED_AutoScroll, 0);
        button = new TButton(width - COMBO_ButtonWidth, 0, COMBO_ButtonWidth, height, 0, 0);
        list = new TList(0, 0, 0, 0, 0, LST_ClickSelect | LST_AutoHideBar);
        // The list is never added as a child of the combo box. The combo box holds it through the
        // list pointer while it is closed, and the root holds it while it is open.
        AttachParts();
    }

    // The copy gets parts of its own, copied from the original's, with its list closed.
    CAbstractComboBox(const CAbstractComboBox& other)
        : T(other), popupParent(other.popupParent), open(false), openArmed(true)
    {
        edit = static_cast<TEdit*>(other.edit->Clone());
        button = static_cast<TButton*>(other.button->Clone());
        list = other.list ? static_cast<TList*>(other.list->Clone())
                          : new TList(0, 0, 0, 0, 0, LST_ClickSelect | LST_AutoHideBar);
        AttachParts();
    }

    // Runs after CE_Destroying too. That handler nulls the list, so nothing is destroyed twice.
    ~CAbstractComboBox() override { DestroyList(); }

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        switch (e.type) {
        case CE_MouseMove:
            // Re-arms opening only once the left button is up, so a press that is still held after
            // a choice cannot reopen the list.
            if (!(e.flags & MOUSE_Left))
                openArmed = true;
            break;
        case CE_MouseWheel:
            // While open, the wheel scrolls the list. While closed, it steps the selection one
            // item and stops at either end: with 5 items and item 4 chosen, a positive step does
            // nothing.
            if (open)
                return list->ProcessEvent(e);
            if (GetSelectedIndex() != -1 && this->IsEnabled()) {
                const int selected = GetSelectedIndex();
                if (e.value < 0 && selected > 0)
                    SetSelection(selected - 1);
                else if (e.value > 0 && selected + 1 < list->GetItemCount())
                    SetSelection(selected + 1);
            }
            break;
        case CE_LeftDown:
            // A press outside the client area closes an open list before the hit test below.
            if (open && this->IsEnabled() && !this->IsInsideClient(e.point))
                CloseList();
            // A press on the edit is consumed even when the combo box is disabled, so the edit
            // never acts on it.
            if (!open && this->FindComponentAt(e.point, true, false) == edit) {
                if (this->IsEnabled())  // a disabled combo box stays shut
                    OpenList();
                return true;
            }
            break;
        case CE_Resize:
        case CE_ResizeClient: {
            // The base handler updates the size and client rect first, so the parts are laid out
            // from the new client size. The button keeps its width and the edit gets the rest.
            T::ProcessEvent(e);
            // Guards resize events that arrive before the parts exist.
            if (!edit)
                return true;
            const int w = this->clientRect.Width();
            const int h = this->clientRect.Height();
            const int buttonWidth = button->GetWidth();
            edit->Resize(w - buttonWidth, h);
            button->Move(w - buttonWidth, 0);
            button->Resize(buttonWidth, h);
            return true;
        }
        case CE_Enable:
            // The list is not a child, so it is enabled or disabled here explicitly along with the
            // edit and the button.
            for (CComponent* part :
                 {static_cast<CComponent*>(list), static_cast<CComponent*>(edit), static_cast<CComponent*>(button)})
                if (part)
                    part->Enable(e.value != 0);
            break;
        case CE_Destroying:
            // An open list lives in the root: it goes with the combo box, not after it.
            if (open) {
                open = false;
                list->SetOwner(nullptr);
                list->RemoveListener(this);
                if (CComponentContainer* holder = list->GetParent())
                    holder->Delete(list);
                list = nullptr;
            }
            break;
        default: break;
        }
        return T::ProcessEvent(e);
    }

    // The parts' output events: the button and the edit open the list, a choice in the list
    // selects it, the focus or capture moving elsewhere closes it.
    bool ProcessEvent(const COutputEvent& e) override
    {
        // No return here, so the click also falls through to the false return below.
        if (e.type == OE_Clicked && e.component == button) {
            OpenList();
        } else if (e.type == OE_FocusGained && e.component == edit) {
            OpenList();
            return true;
        } else if ((e.type == OE_FocusLost || e.type == OE_CaptureLost) && list &&
                   (e.component == list || e.component == this)) {
            // param1 carries the component that takes focus or capture. The list stays open when
            // the taker is null or related to the combo box, such as its own edit or the open
            // list, which the combo box owns.
            CComponent* taker = reinterpret_cast<CComponent*>(e.param1);
            if (taker && !taker->IsRelatedTo(this))
                CloseList();
        } else if (e.type == OE_SelectionSet && list && e.component == list) {
            // SetSelection raises OE_ComboSelected first. Clearing openArmed afterwards keeps the
            // focus that CloseList hands back from reopening the list before the mouse moves with
            // the button up.
            SetSelection(static_cast<int>(e.param1));
            CloseList();
            openArmed = false;
        }
        return false;
    }

    virtual void OpenList()
    {
        if (open || !openArmed || !list)
            return;
        // Disarmed until a mouse move without the left button, so one press opens the list at most
        // once.
        openArmed = false;
        open = true;
        tRect r;
        this->GetScreenRect(r);
        CComponentContainer* root = this->GetTopLevel();
        root->Add(list);
        list->SetOwner(this);
        // Places the list right under the edit. The screen rect sums positions through the
        // ancestors, which gives the list's spot in the root it now lives in.
        const tPoint p(r.left, r.top + this->clientRect.top + edit->GetHeight());
        const int itemHeight = list->GetItemHeight();
        int h = itemHeight * list->GetItemCount();
        tRect rootRect;
        root->GetLocalRect(rootRect);
        // Clips to whole rows that fit above the root's bottom. With rows 20 high, 10 items and
        // 110 pixels of room, the list gets 5 rows (100) instead of 200.
        if (h > rootRect.bottom - p.y)
            h = itemHeight ? itemHeight * ((rootRect.bottom - p.y) / itemHeight) : 0;
        h = std::max(h, 0);  // a combo box below the root's bottom opens an empty list
        list->SetVisible(true);
        list->Enable(true);
        list->Move(p.x, p.y);
        list->SetClientSize(this->clientRect.Width(), h);
        list->TakeFocus();
    }

    virtual void CloseList()
    {
        if (!open)
            return;
        open = false;
        CComponentContainer* root = this->GetTopLevel();
        // Clears whatever component is modal in the root, whether or not it is the list.
        root->SetModalComponent(nullptr);
        if (CComponentContainer* holder = list->GetParent())
            holder->Remove(list);
        list->SetVisible(false);
        // A synthetic mouse move with the current buttons and position lets the root refresh hover
        // state now that the list is gone.
        if (KInput* input = QV::FindService<KInput>(QV::Service::Environment::Instance(), "Input")) {
            CComponentEvent move;
            move.type = CE_MouseMove;
            move.flags = static_cast<uint32_t>(input->GetMouseButtons());
            tPoint mouse;
            input->GetMousePosition(&mouse);
            move.point = mouse;
            root->ProcessEvent(move);
        }
        // Focus returns to the combo box itself, not to the edit, so OE_FocusGained from the edit
        // does not reopen the list.
        this->TakeFocus();
    }

    virtual int AddItem(const std::string& text, int data) { return list ? list->AddItem(text, data) : -1; }
    virtual void ClearItems()
    {
        if (list)
            list->ClearItems();
        edit->SetCaptionZ("");
    }
    virtual std::string GetItemText(int index) { return list ? list->GetItemText(index) : std::string(); }
    virtual std::string GetSelectedText() { return GetItemText(GetSelectedIndex()); }
    virtual void SetSelection(int index)
    {
        if (!list)
            return;
        // The list is only told when the index differs, but the edit text and OE_ComboSelected are
        // refreshed on every call.
        if (index != list->GetSelectedIndex())
            list->SetSelectedIndex(index);
        // Reads the index back, so the caption and the event follow what the list actually holds.
        // A value of -1 clears the edit and reports -1 with data 0.
        const int s = list->GetSelectedIndex();
        if (s == -1) {
            edit->SetCaptionZ("");
            this->RaiseEventGlobal(OE_ComboSelected, -1, 0, 0, 0);
        } else {
            edit->SetCaptionZ(list->GetItemText(s).c_str());
            this->RaiseEventGlobal(OE_ComboSelected, s, list->GetItemData(s), 0, 0);
        }
    }

    // Selects the first item with that data; -1 (nothing changes) when there is none.
    int SelectItem(int data)
    {
        if (!list)
            return -1;
        // Unlike SetSelection, the event reports the data passed in as well as the found index.
        const int index = list->SelectByData(data);
        if (index != -1) {
            edit->SetCaptionZ(list->GetItemText(index).c_str());
            this->RaiseEventGlobal(OE_ComboSelected, index, data, 0, 0);
        }
        return index;
    }
    int FindItem(const std::string& text) { return list ? list->FindItem(text) : -1; }
    int GetSelectedIndex() { return list ? list->GetSelectedIndex() : -1; }
    int GetItemData(int index) { return list ? list->GetItemData(index) : 0; }

    bool IsOpen() const { return open; }
    TEdit* GetEdit() const { return edit; }
    TButton* GetButton() const { return button; }
    TList* GetList() const { return list; }
    CComponent* GetPopupParent() const { return popupParent; }

protected:
    void AttachParts()
    {
        // Every part, the list included, is marked CF_Part.
        for (CComponent* part :
             {static_cast<CComponent*>(edit), static_cast<CComponent*>(button), static_cast<CComponent*>(list)})
            part->ModifyFlags(CF_Part, 0);
        list->SetVisible(false);
        list->SetCaptionZ("ComboLBox");
        button->SetCaptionZ("V");
        // The edit was created with ED_AutoScroll. Here that bit is removed and ED_ReadOnly is
        // added, so the text can only change through the selection.
        edit->ModifyStyle(ED_ReadOnly, ED_AutoScroll);
        list->ModifyEdge(EDGE_Flat, EDGE_Sunken | EDGE_Raised);
        this->Add(edit);
        this->Add(button);
        // The combo box listens to all three parts. Its output-event handler relies on this for
        // clicks, focus changes and selections.
        edit->AddListener(this);
        button->AddListener(this);
        list->AddListener(this);
    }
    // A closed list belongs to the combo box; an open one is taken out of its holder first.
    void DestroyList()
    {
        if (!list)
            return;
        // Stops listening first, so the list's own teardown raises nothing back into the combo
        // box.
        list->RemoveListener(this);
        if (CComponentContainer* holder = list->GetParent())
            holder->Remove(list);
        delete list;
        list = nullptr;
    }

    TEdit* edit = nullptr;
    TButton* button = nullptr;
    // Null only after CE_Destroying or DestroyList. Every public accessor checks for null.
    TList* list = nullptr;
    CComponent* popupParent = nullptr;
    // True exactly while the list sits in the root, between OpenList and CloseList or
    // CE_Destroying.
    bool open = false;
    bool openArmed = true;
};

class CGUIComboBox : public CAbstractComboBox<CGUIComponent, CGUIEdit, CGUIButton, CGUIListBox> {
public:
    CGUIComboBox(int x, int y, int width, int height, CComponent* popup, int id);

    virtual void ApplyFont(KFont* newFont);
    void SetVisual(int index, const tImageSection& section) override;
    void DisplayContent(KRenderer*, int, int) override {}
    ICloneAble* Clone() override;
};
