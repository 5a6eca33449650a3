// Screen: a plain container without background, frame or content, for placing widgets on.
#pragma once

#include "gui/GUIComponent.h"

class CGUIScreen : public CGUIComponent {
public:
    CGUIScreen(int x, int y, int width, int height, int id);

    void DisplayContent(KRenderer*, int, int) override {}
    ICloneAble* Clone() override;
};
