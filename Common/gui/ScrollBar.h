// Scroll bar: two arrow buttons and a slider mapping the slider's value onto a range from a
// minimum to a maximum, with keys and the wheel; reports every change as OE_ScrollChanged.
#pragma once

#include "gui/Slider.h"

// The part ids are fixed. ProcessEvent(COutputEvent) tells the parts apart by pointer rather than
// by these ids.
constexpr uint32_t SB_Horizontal = 0x80000000u;
constexpr int SB_FirstArrowID = -16;
constexpr int SB_SliderID = -15;
constexpr int SB_SecondArrowID = -14;

template <class T, class TButton, class TSlider>
class CAbstractScrollbar : public T {
public:
    // Only the id reaches the base. Geometry and style are set afterwards, and RecalcClientRect
    // runs before the parts exist. Each part loses CF_TabStop, gains CF_Part, becomes a child and
    // has this bar as a listener.
    CAbstractScrollbar(int x, int y, int width, int height, uint32_t barStyle, int id) : T(id)
    {
        this->className = "Scrollbar";
        this->position = tPoint(x, y);
        this->width = width;
        this->height = height;
        this->style = barStyle;
        this->flags |= CF_TabStop;
        this->RecalcClientRect();
        firstArrow = new TButton(0, 0, 0, 0, SB_FirstArrowID, 0);
        secondArrow = new TButton(0, 0, 0, 0, SB_SecondArrowID, 0);
        slider = new TSlider(0, 0, 0, 0, 0, SB_SliderID);
        LayoutParts();
        for (CComponent* part : {static_cast<CComponent*>(firstArrow), static_cast<CComponent*>(secondArrow),
                                 static_cast<CComponent*>(slider)}) {
            part->ModifyFlags(CF_Part, CF_TabStop);
            this->Add(part);
            part->AddListener(this);
        }
        slider->ModifyEdge(EDGE_NoBackground, 0);
        // The starting slider range is 100 (maximum 100 minus minimum 0). The zero thumb argument
        // becomes 20 in the slider.
        slider->SetRange(maximum - minimum, 0);
    }

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        if (!this->IsVisible() && !this->IsEnabled() && IsInputEventType(e.type))
            return true;
        // sign lets the same key move the position toward maximum in either order. With minimum
        // 100 and maximum 0, the slider value runs 0..-100, and ScrollBy(-1) takes the position
        // from 100 to 99.
        const int sign = maximum < minimum ? -1 : 1;
        if (e.type == CE_MouseWheel) {
            // The wheel scrolls wheelStep slider units per unit of e.value. The event is consumed
            // even when the range is empty.
            if (minimum != maximum)
                slider->ScrollBy(static_cast<int>(e.value) * wheelStep);
            return true;
        }
        if (e.type == CE_KeyDown) {
            switch (e.key) {
            // Each case pairs two key codes that act alike: one step, ten steps, or a jump to the
            // lower or upper end of the range.
            case 208:
            case 80: slider->ScrollBy(sign); return true;
            case 200:
            case 72: slider->ScrollBy(-sign); return true;
            case 209:
            case 81: slider->ScrollBy(10 * sign); return true;
            case 201:
            case 73: slider->ScrollBy(-10 * sign); return true;
            case 199:
            case 71: SetPosition(std::min(minimum, maximum)); return true;
            case 207:
            case 79: SetPosition(std::max(minimum, maximum)); return true;
            default: break;
            }
        }
        return T::ProcessEvent(e);
    }

    // The parts' output events: arrows scroll by one, slider changes become scroll changes.
    bool ProcessEvent(const COutputEvent& e) override
    {
        const int sign = maximum < minimum ? -1 : 1;
        // Arrow clicks go through slider->ScrollBy. The slider's resulting OE_ValueChanged comes
        // back here and becomes one OE_ScrollChanged carrying the position, which is the slider
        // value plus minimum.
        if (e.type == OE_Clicked && e.component == firstArrow)
            slider->ScrollBy(-sign);
        else if (e.type == OE_Clicked && e.component == secondArrow)
            slider->ScrollBy(sign);
        else if (e.type == OE_ValueChanged && e.component == slider)
            this->RaiseEventGlobal(OE_ScrollChanged, slider->GetValue() + minimum, 0, 0, 0);
        return false;
    }

    // The thumb is visibleArea's share of the slider height over range plus visible. For example,
    // min 0, max 80, visible 20 and slider height 100 give 20*100/100 = 20 pixels. A sum of 0
    // gives a slider with no range and no thumb.
    virtual void SetRange(int min, int max, int visible)
    {
        minimum = min;
        maximum = max;
        visibleArea = visible ? visible : 20;
        const int content = visibleArea + max - min;
        if (content == 0)
            slider->SetRange(0, 0);
        else
            slider->SetRange(max - min, MulDivOrZero(visibleArea, slider->GetHeight(), content));
    }
    // Clamps into the range whichever way it runs, then stores the offset from minimum as the
    // slider value. With minimum 10 and maximum 50, SetPosition(70) sets value 40.
    virtual void SetPosition(int p)
    {
        p = std::clamp(p, std::min(minimum, maximum), std::max(minimum, maximum));
        slider->SetValue(p - minimum);
    }
    virtual int GetPosition() { return slider->GetValue() + minimum; }
    virtual void SetWheelStep(int step) { wheelStep = step; }
    virtual int GetWheelStep() { return wheelStep; }
    virtual void ScrollBy(int d) { SetPosition(GetPosition() + d); }
    // The slider's full length shrinks by v, and the thumb becomes v's share of the height over
    // the range. For example, min 0, max 100, v 25 and height 200 give full 75 and thumb
    // 25*200/100 = 50. Nothing is recomputed when the range is empty.
    virtual void SetVisibleArea(int v)
    {
        visibleArea = v;
        if (maximum != minimum)
            slider->SetRange((maximum - minimum) - v, MulDivOrZero(slider->GetHeight(), v, maximum - minimum));
    }
    virtual int GetVisibleArea() { return visibleArea; }

    void Resize(int newWidth, int newHeight) override
    {
        T::Resize(newWidth, newHeight);
        if (!slider)
            return;  // the base constructor resizes before the parts exist
        LayoutParts();
        // The thumb length depends on the slider's new height, so the range is recomputed here as
        // SetVisibleArea does.
        if (maximum != minimum)
            slider->SetRange((maximum - minimum) - visibleArea,
                             MulDivOrZero(slider->GetHeight(), visibleArea, maximum - minimum));
    }

    int GetMinimum() const { return minimum; }
    int GetMaximum() const { return maximum; }
    TSlider* GetSlider() const { return slider; }
    TButton* GetFirstArrow() const { return firstArrow; }
    TButton* GetSecondArrow() const { return secondArrow; }

protected:
    // Arrows are 20 pixels along the axis, or less when the bar is narrower or shorter, and the
    // slider takes what lies between them. A 100 by 15 horizontal bar gives 15-pixel arrows at 0
    // and 85 and a slider 70 wide at 15.
    void LayoutParts()
    {
        const int w = this->width, h = this->height;
        int a = 20;
        if (w < a)
            a = w;
        if (h < a)
            a = h;
        if (this->style & SB_Horizontal) {
            Place(firstArrow, 0, 0, a, h);
            Place(secondArrow, w - a, 0, a, h);
            Place(slider, a, 0, w - 2 * a, h);
            // The horizontal style is set on every layout of a horizontal bar; this method never
            // clears it.
            slider->ModifyStyle(SLD_Horizontal, 0);
        } else {
            Place(firstArrow, 0, 0, w, a);
            Place(secondArrow, 0, h - a, w, a);
            Place(slider, 0, a, w, h - 2 * a);
        }
    }
    static void Place(CComponent* part, int x, int y, int w, int h)
    {
        part->Move(x, y);
        part->Resize(w, h);
    }

    TButton* firstArrow = nullptr;
    TButton* secondArrow = nullptr;
    TSlider* slider = nullptr;
    // minimum and maximum may come in either order. visibleArea stays 0 until SetRange or
    // SetVisibleArea sets it.
    int minimum = 0;
    int maximum = 100;
    int wheelStep = 3;
    int visibleArea = 0;
};

class CGUIScrollBar : public CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider> {
public:
    CGUIScrollBar(int x, int y, int width, int height, uint32_t barStyle, int id);

    void Load(QV::Strings::XMLElement* element) override;
    void Save(QV::Strings::XMLElement* element) override;
    ICloneAble* Clone() override;
};
