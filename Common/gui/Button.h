// Push button: raises OE_Pushed, OE_Released and OE_Clicked, holding the mouse capture while
// the left button is down on it. Space clicks on release, Return at once.
#pragma once

#include "gui/GUIComponent.h"

constexpr uint32_t BTN_Pushed = 0x1;
constexpr uint32_t BTN_Armed = 0x4;
constexpr uint32_t BTN_Flat = 0x80000000u;

constexpr uint16_t KEY_Space = 57;
constexpr uint16_t KEY_Return = 28;

// Custom visual keys of the button images and the overlay drawn above the caption.
constexpr int CV_ButtonNormal = 10;
constexpr int CV_ButtonHover = 11;
constexpr int CV_ButtonPushed = 12;
constexpr int CV_Overlay = 10000;

// Releases the mouse capture when component holds it; shared by the widgets that capture.
void ReleaseCaptureOf(CComponent* component);

template <class T>
class CAbstractButton : public T {
public:
    CAbstractButton(int x, int y, int width, int height, const std::string& caption, int id, uint32_t buttonStyle)
        : T(x, y, width, height, caption, id)
    {
        this->className = "Button";
        this->style = buttonStyle;
        this->flags |= CF_TabStop;
        this->SetTextAlignment(TXT_HCenter | TXT_VCenter);
        if (buttonStyle & BTN_Flat)
            this->edge &= ~(EDGE_Sunken | EDGE_Flat | EDGE_Raised);
        this->RecalcClientRect();
        this->SetColor(1, T::GetThemeColor(15));
    }

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        const bool usable = this->IsEnabled() && this->IsVisible();
        switch (e.type) {
        case CE_LeftDown:
        case CE_FrameLeftDown:
            if (usable && !IsPushed()) {
                Raise(OE_Pushed);
                this->style |= BTN_Pushed | BTN_Armed;
                this->CaptureMouse();
            }
            break;
        case CE_LeftUp:
        case CE_FrameLeftUp:
            // The capture goes whenever this button holds it, so a button disabled or hidden
            // while pressed does not keep the mouse.
            ReleaseCaptureOf(this);
            if (usable && IsPushed()) {
                if (this->IsMouseInside())
                    Click();
                else
                    Raise(OE_Released);
            }
            this->style &= ~(BTN_Pushed | BTN_Armed);
            break;
        case CE_MouseEnter:
            if ((this->style & BTN_Armed) && usable && !IsPushed()) {
                Raise(OE_Pushed);
                this->style |= BTN_Pushed;
            }
            break;
        case CE_MouseLeave:
            if (IsPushed()) {
                Raise(OE_Released);
                this->style &= ~BTN_Pushed;
            }
            break;
        case CE_KeyDown:
            if (usable) {
                const uint16_t key = e.key;
                if (key == KEY_Space && !IsPushed()) {
                    Raise(OE_Pushed);
                    this->style |= BTN_Pushed;
                } else if (key == KEY_Return) {
                    Click();
                }
            }
            break;
        case CE_KeyUp:
            if (usable && e.key == KEY_Space && IsPushed()) {
                Click();
                this->style &= ~(BTN_Pushed | BTN_Armed);
            }
            break;
        case CE_ButtonClick: Raise(OE_Clicked); break;
        default: break;
        }
        return T::ProcessEvent(e);
    }

    virtual bool IsPushed() { return (this->style & BTN_Pushed) != 0; }

protected:
    void Raise(int type) { this->RaiseEventGlobal(type, valueWord, 0, 0, 0); }
    void Click()
    {
        CComponentEvent click;
        click.type = CE_ButtonClick;
        ProcessEvent(click);
    }

    int valueWord = 0;
};

class CGUIButton : public CAbstractButton<CGUIComponent> {
public:
    CGUIButton(int x, int y, int width, int height, const std::string& caption, int id, uint32_t buttonStyle);
    CGUIButton(int x, int y, int width, int height, int id, uint32_t buttonStyle);

    void DisplayContent(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
    void SetPushedOffset(const tPoint& offset) { pushedOffset = offset; }

private:
    tPoint pushedOffset;
};
