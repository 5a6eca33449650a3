// Pull-in panel: sits at one screen edge with only its handle strip showing, slides into view
// while the mouse is over it and back when the mouse leaves; a pinned panel stays in view.
#pragma once

#include "gui/GUIComponent.h"

// Style bits: the edge in bits 0-1, and the pin.
enum ePullInStyle : uint32_t {
    PI_Bottom = 0,
    PI_Top = 1,
    PI_Left = 2,
    PI_Right = 3,
    PI_EdgeMask = 3,
    PI_Pinned = 4,
};

template <class T>
class CAbstractPullIn : public T {
public:
    CAbstractPullIn(int x, int y, int width, int height, const char* caption, int id, uint32_t panelStyle);

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override;
    void RecalcClientRect() override;
    // Slides the panel by the frame's elapsed time.
    void Update(float elapsedSeconds) override;

    bool GetHandleRect(tRect& out);
    void PlaceHidden() { Place(false); }
    void PlaceShown() { Place(true); }
    bool IsPulledOver();

protected:
    // The panel's screen position and the screen size; false without a parent.
    bool Measure(tPoint& screenPosition, tPoint& screenSize);
    // Moves the panel to its shown or hidden place at its edge.
    void Place(bool shown);
    uint32_t Side() const { return this->style & PI_EdgeMask; }

    int handleSize = 20;
    float hideSpeed = 200.0f;
    float showSpeed = 800.0f;
    float slideDistance = 0.0f;  // top and bottom panels: how far slid out of the hidden place
    float slidePosition = 0.0f;  // left and right panels: the x the slide computes
};

class CGUIPullIn : public CAbstractPullIn<CGUIComponent> {
public:
    CGUIPullIn(int x, int y, int width, int height, const char* caption, uint32_t panelStyle, int id);

    void DisplayContent(KRenderer*, int, int) override {}
    // The handle strip with its caption on a gradient, then background and frame.
    void DisplayBackground(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
};
