// An event of the window frame: type, client size and a parameter.
#pragma once

#include "math/Point.h"

namespace QV {

struct tRenderFrameEvent {
    enum eType {
        FrameSize = 1,     // size: the renderer's width and height
        FrameResized = 3,  // size: (0, 0)
    };

    int type = 0;
    tPoint size;
    int param = 0;
};

}  // namespace QV
