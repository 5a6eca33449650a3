// An event of the window frame: type, client size and a parameter.
#pragma once

#include "math/Point.h"

namespace QV {

struct tRenderFrameEvent {
    int type = 0;
    tPoint size;
    int param = 0;
};

}  // namespace QV
