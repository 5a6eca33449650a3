// Where the renderer's frame stands in a window's client area of another size (a resized,
// maximised or full-screen window): scaled by the largest factor that keeps its aspect and
// centred, with black bars on the two sides it does not reach. The renderer presents the
// frame so, and the input plug-in maps the mouse back through the same placement, so that a
// click lands on the frame pixel shown under it.
#pragma once

#include "math/Point.h"

#include <cstdint>

struct tFramePlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline tFramePlacement PlaceFrame(int clientWidth, int clientHeight, int frameWidth, int frameHeight)
{
    tFramePlacement place;
    if (clientWidth <= 0 || clientHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return place;
    int64_t wideClient = int64_t(clientWidth) * frameHeight, wideFrame = int64_t(clientHeight) * frameWidth;
    if (wideClient <= wideFrame) {  // as wide as the client, bars above and below
        place.width = clientWidth;
        place.height = int((int64_t(clientWidth) * frameHeight + frameWidth / 2) / frameWidth);
    } else {  // as high as the client, bars left and right
        place.height = clientHeight;
        place.width = int((int64_t(clientHeight) * frameWidth + frameHeight / 2) / frameHeight);
    }
    if (place.width < 1)
        place.width = 1;
    if (place.height < 1)
        place.height = 1;
    place.left = (clientWidth - place.width) / 2;
    place.top = (clientHeight - place.height) / 2;
    return place;
}

// The frame pixel shown at a client point: the nearest-pixel mapping the presented picture is
// made with. Points on the bars give positions outside the frame.
inline tPoint ClientToFrame(const tFramePlacement& place, int frameWidth, int frameHeight, int x, int y)
{
    if (place.width <= 0 || place.height <= 0)
        return tPoint(x, y);
    auto floorDivide = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return tPoint(int32_t(floorDivide(int64_t(x - place.left) * frameWidth, place.width)),
                  int32_t(floorDivide(int64_t(y - place.top) * frameHeight, place.height)));
}
