// Slider: a track with a thumb standing for a value from 0 to a full length; dragged, paged
// by clicks on the track and moved by the wheel. Value and thumb offset convert into each
// other through the track length (size along the axis minus the thumb).
#pragma once

#include "gui/Button.h"

#include <algorithm>
#include <cstdint>

constexpr uint32_t SLD_Dragging = 0x1;
constexpr uint32_t SLD_Horizontal = 0x80000000u;
constexpr int CV_SliderThumb = 9;

// a * b / c with rounding toward zero in 64 bits, 0 when c is 0, limited to the int range.
inline int MulDivOrZero(int a, int b, int c)
{
    // For example, MulDivOrZero(50, 300, 100) = 150. The 64-bit product keeps 100000 * 100000 from
    // overflowing before the division.
    if (c == 0)
        return 0;
    const int64_t r = static_cast<int64_t>(a) * b / c;
    return static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

template <class T>
class CAbstractSlider : public T {
public:
    // Thumb and full length both start at the height, with a thumb of 20 when the height is 0. A
    // page is a tenth of the size along the axis and at least 1: width 250, horizontal, gives 25.
    CAbstractSlider(int x, int y, int width, int height, uint32_t sliderStyle, int id) : T(id)
    {
        this->className = "Slider";
        this->flags |= CF_TabStop;
        this->position = tPoint(x, y);
        this->width = width;
        this->height = height;
        this->style = sliderStyle;
        thumbLength = height ? height : 20;
        fullLength = height;
        pageStep = ((sliderStyle & SLD_Horizontal) ? width : height) / 10;
        if (pageStep == 0)
            pageStep = 1;
        this->RecalcClientRect();
    }

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        // Input while hidden or disabled also ends any drag in progress, without OE_ThumbReleased.
        if ((!this->IsVisible() || !this->IsEnabled()) && IsInputEventType(e.type)) {
            ReleaseCaptureOf(this);  // a drag ends with the slider's use
            this->style &= ~SLD_Dragging;
            return true;
        }
        const int along = Horizontal() ? e.point.x : e.point.y;
        switch (e.type) {
        case CE_MouseMove:
            if ((e.flags & MOUSE_Left) && Dragging())
                SetThumbOffset(along - grabOffset);
            break;
        case CE_MouseWheel:
            if (this->IsMouseInside())
                ScrollBy(static_cast<int>(e.value) * wheelStep);
            break;
        case CE_LeftDown:
            if (this->IsMouseInside() && !Dragging()) {
                tRect thumb;
                GetThumbRect(thumb);
                // A press on the thumb starts a drag with mouse capture. A press before the thumb
                // pages back by pageStep pixels of offset, and a press after it pages forward;
                // paging is in pixels, not value units.
                if (e.point.x >= thumb.left && e.point.x < thumb.right && e.point.y >= thumb.top &&
                    e.point.y < thumb.bottom) {
                    this->CaptureMouse();
                    this->style |= SLD_Dragging;
                    grabOffset = fullLength ? along - thumbOffset : 0;
                } else if (along < (Horizontal() ? thumb.left : thumb.top)) {
                    SetThumbOffset(thumbOffset - pageStep);
                } else {
                    SetThumbOffset(thumbOffset + pageStep);
                }
            }
            break;
        case CE_LeftUp:
            if (Dragging()) {
                this->RaiseEvent(OE_ThumbReleased, 0, 0, 0, 0);
                this->style &= ~SLD_Dragging;
                ReleaseCaptureOf(this);
            }
            break;
        default: break;
        }
        return T::ProcessEvent(e);
    }

    // With full length 0, the thumb is the whole slider. Otherwise it sits thumbOffset pixels
    // along the axis and spans the whole cross size.
    virtual void GetThumbRect(tRect& r)
    {
        if (fullLength == 0)
            r = tRect(0, 0, this->width, this->height);
        else if (Horizontal())
            r = tRect(thumbOffset, 0, thumbLength, this->height);
        else
            r = tRect(0, thumbOffset, this->width, thumbLength);
    }
    // Clamps into 0..fullLength (either sign) and places the thumb in proportion: track 80, full
    // 200 and value 50 give offset 20. The event fires only when the value really changes.
    virtual void SetValue(int v)
    {
        v = std::clamp(v, std::min(0, fullLength), std::max(0, fullLength));
        thumbOffset = MulDivOrZero(TrackLength(), v, fullLength);
        ChangeValue(v);
    }
    // Clamps the offset and converts it back into a value: offset 20 on track 80 with full 200
    // gives 50. When the thumb is longer than the slider the track is negative; vertical sliders
    // then hold offset 0, horizontal ones the negative track.
    virtual void SetThumbOffset(int px)
    {
        const int track = TrackLength();
        if (px < 0)
            px = 0;
        if (px > track)
            px = (!Horizontal() && track < 0) ? 0 : track;
        thumbOffset = px;
        ChangeValue(MulDivOrZero(px, fullLength, track));
    }
    virtual void ScrollBy(int d)
    {
        // The sum is clamped in 64 bits so that a large step cannot overflow before SetValue
        // clamps it into range.
        SetValue(static_cast<int>(std::clamp<int64_t>(int64_t(value) + d, INT32_MIN, INT32_MAX)));
    }
    virtual int GetValue() { return value; }
    virtual int GetThumbLength() { return thumbLength; }
    virtual void SetWheelStep(int step) { wheelStep = step; }
    virtual int GetWheelStep() { return wheelStep; }
    // A thumb of 0 means 20, or 0 when full is also 0. The value goes to an offset and back
    // through SetThumbOffset, so it can change. Value 150 with a new full of 100 ends at 100, and
    // track 80, full 200, value 51 gives offset 20 and value 50.
    virtual void SetRange(int full, int thumb)
    {
        fullLength = full;
        thumbLength = thumb ? thumb : (full ? 20 : 0);
        SetThumbOffset(MulDivOrZero(TrackLength(), value, fullLength));
    }
    virtual int GetFullLength() { return fullLength; }

    int GetThumbOffset() const { return thumbOffset; }

protected:
    bool Horizontal() const { return (this->style & SLD_Horizontal) != 0; }
    bool Dragging() const { return (this->style & SLD_Dragging) != 0; }
    // The pixels the thumb's leading edge can travel; negative when the thumb is longer than the
    // slider.
    int TrackLength() const { return (Horizontal() ? this->width : this->height) - thumbLength; }
    // This is the only place value is assigned, so OE_ValueChanged fires once per actual change.
    void ChangeValue(int v)
    {
        if (v == value)
            return;
        value = v;
        this->RaiseEventGlobal(OE_ValueChanged, v, 0, 0, 0);
    }

    // thumbOffset, grabOffset and pageStep are pixels along the axis, while value and fullLength
    // are the caller's units. grabOffset is meaningful only while SLD_Dragging is set in style.
    int thumbLength = 20;
    int fullLength = 0;
    int thumbOffset = 0;
    int value = 0;
    int grabOffset = 0;
    int wheelStep = 3;
    int pageStep = 1;
};

class CGUISlider : public CAbstractSlider<CGUIComponent> {
public:
    CGUISlider(int x, int y, int width, int height, uint32_t sliderStyle, int id);

    void DisplayContent(KRenderer* renderer, int x, int y) override;
    void Load(QV::Strings::XMLElement* element) override;
    void Save(QV::Strings::XMLElement* element) override;
    ICloneAble* Clone() override;
};
