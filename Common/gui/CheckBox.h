// Check box and radio button: a box with a caption that toggles (check box) or selects one
// of its sibling radio buttons (radio button) on a completed click.
#pragma once

#include "gui/Button.h"

// CHK_Pushed has the same bit value as BTN_Pushed.
constexpr uint32_t CHK_Pushed = 0x1;
// Puts the box at the right edge and the caption at the left.
constexpr uint32_t CHK_BoxRight = 0x2;
constexpr uint32_t CHK_Checked = 0x80000000u;

constexpr int CV_Unchecked = 6;
constexpr int CV_Checked = 7;
// Image drawn over the plain box when checked, in place of the cross.
constexpr int CV_CheckMark = 8;

// The checked and pushed state both toggling widgets keep in their style word.
template <class T>
class CAbstractToggle : public T {
public:
    using T::T;

    virtual bool IsChecked() { return (this->style & CHK_Checked) != 0; }
    virtual bool IsPushed() { return (this->style & CHK_Pushed) != 0; }
    virtual void SetChecked(bool checked)
    {
        // Flips the bit only when the state differs, so repeated calls change nothing; no event is
        // raised.
        if (checked != this->IsChecked())
            this->style ^= CHK_Checked;
    }
};

template <class T>
class CAbstractCheckBox : public CAbstractToggle<T> {
public:
    // The style word is replaced by boxStyle, so a boxStyle holding CHK_Checked starts the box
    // checked.
    CAbstractCheckBox(int x, int y, int width, int height, const std::string& caption, uint32_t boxStyle, int id)
        : CAbstractToggle<T>(x, y, width, height, caption, id)
    {
        this->className = "CheckBox";
        this->style = boxStyle;
        this->flags |= CF_TabStop;
        this->SetTextAlignment(TXT_Left | TXT_VCenter);
        this->RecalcClientRect();
    }

    using CAbstractToggle<T>::ProcessEvent;
    // A click is LeftDown then LeftUp while pushed; leaving the box between them clears the pushed
    // bit, so releasing outside does not toggle.
    bool ProcessEvent(const CComponentEvent& e) override
    {
        switch (e.type) {
        case CE_MouseLeave:
            if (this->IsPushed()) {
                this->RaiseEventGlobal(OE_Released, 0, 0, 0, 0);
                this->style &= ~CHK_Pushed;
            }
            break;
        case CE_LeftDown:
            // A hidden or disabled box consumes the press without passing it to the base.
            if (!this->IsVisible() || !this->IsEnabled())
                return true;
            if (!this->IsPushed()) {
                this->RaiseEventGlobal(OE_Pushed, 0, 0, 0, 0);
                this->style |= CHK_Pushed;
            }
            break;
        case CE_LeftUp:
            if (this->IsPushed()) {
                // The bit flips before the event, so its first parameter carries the new state: 1
                // when now checked.
                this->style ^= CHK_Checked;
                this->RaiseEventGlobal(OE_Clicked, this->IsChecked() ? 1 : 0, 0, 0, 0);
                this->style &= ~CHK_Pushed;
            }
            break;
        default: break;
        }
        // Every event, handled here or not, still goes on to the base.
        return CAbstractToggle<T>::ProcessEvent(e);
    }
};

template <class T>
class CAbstractRadioButton : public CAbstractToggle<T> {
public:
    // Style 0: a new radio button is neither checked nor pushed.
    CAbstractRadioButton(int x, int y, int width, int height, const std::string& caption, int id)
        : CAbstractToggle<T>(x, y, width, height, caption, id)
    {
        this->className = "RadioButton";
        this->style = 0;
        this->flags |= CF_TabStop;
        this->RecalcClientRect();
    }

    using CAbstractToggle<T>::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        // A hidden or disabled radio button swallows input; commands still reach the base.
        if ((!this->IsVisible() || !this->IsEnabled()) && IsInputEventType(e.type))
            return true;
        if (e.type == CE_MouseLeave && this->IsPushed()) {
            this->RaiseEventGlobal(OE_Released, 0, 0, 0, 0);
            this->style &= ~CHK_Pushed;
        } else if (e.type == CE_MouseMove && this->IsMouseInside()) {
            if (e.flags & MOUSE_Left) {
                if (!this->IsPushed()) {
                    this->RaiseEventGlobal(OE_Pushed, 0, 0, 0, 0);
                    this->style |= CHK_Pushed;
                }
            } else if (this->IsPushed()) {
                // An already checked radio only drops its pushed state and raises no event.
                if (!this->IsChecked()) {
                    this->style |= CHK_Checked;
                    // This button is checked first, then its siblings are cleared through
                    // SetChecked, which raises no events for them.
                    UncheckSiblings();
                    this->RaiseEventGlobal(OE_Clicked, 1, 0, 0, 0);
                }
                this->style &= ~CHK_Pushed;
            }
        }
        return CAbstractToggle<T>::ProcessEvent(e);
    }

private:
    void UncheckSiblings()
    {
        // Without a parent there are no siblings to clear.
        CComponent* parent = this->GetParentComponent();
        if (!parent)
            return;
        // Iterates over a copy of the child list.
        const std::list<CComponent*> siblings = parent->GetChildren();
        // Needs both the class name and the cast: a sibling named "RadioButton" of another type is
        // skipped.
        for (CComponent* sibling : siblings)
            if (sibling != this && sibling->GetClassName() == "RadioButton")
                if (auto* radio = dynamic_cast<CAbstractRadioButton*>(sibling))
                    radio->SetChecked(false);
    }
};

class CGUICheckBox : public CAbstractCheckBox<CGUIComponent> {
public:
    CGUICheckBox(int x, int y, int width, int height, const std::string& caption, uint32_t boxStyle, int id);
    CGUICheckBox(int x, int y, int width, int height, int id);

    void DisplayContent(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
};

class CGUIRadioButton : public CAbstractRadioButton<CGUIComponent> {
public:
    CGUIRadioButton(int x, int y, int width, int height, const std::string& caption, int id);
    CGUIRadioButton(int x, int y, int width, int height, int id);

    void DisplayContent(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
};
