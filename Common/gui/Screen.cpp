// Screen construction and registration.
#include "gui/Screen.h"

#include "gui/ComponentDisplayer.h"

namespace {

// Factory the displayer calls to make a Screen by name; it starts at zero size and id zero, so
// whatever loads it must give it geometry.
ICloneAble* CreateScreen()
{
    CGUIScreen* screen = new CGUIScreen(0, 0, 0, 0, 0);
    screen->className = "Screen";
    return screen;
}

const bool registered = CGUIComponentDisplayer::Instance().Register("Screen", &CreateScreen, true);

}  // namespace

CGUIScreen::CGUIScreen(int x, int y, int w, int h, int componentId) : CGUIComponent(x, y, w, h, componentId)
{
    className = "Screen";
    // With EDGE_NoBackground set, nothing is drawn behind the children.
    edge |= EDGE_NoBackground;
}

ICloneAble* CGUIScreen::Clone()
{
    CGUIScreen* copy = new CGUIScreen(*this);
    copy->className = "Screen";
    return copy;
}
