// The renderer's golden scenes: small frames through KRenderer that exercise lighting,
// textures, blending, depth, clipping, text and the 2D calls, each drawn into the started
// fixture's frame. The golden test compares them with images, the thread test draws each
// on one thread and on several.
#pragma once

#include "RendererFixture.h"

#include <vector>

class GoldenScenes : public RendererFixture {
protected:
    static constexpr int kWidth = 96, kHeight = 72;

    struct tScene {
        const char* name;  // of its golden image
        void (GoldenScenes::*draw)();
    };
    static const std::vector<tScene>& Scenes();

    // The game's camera set-up: a 60 degree view of the origin from the eye, the two lights.
    void Camera(const vector3& eye);

    void LitTexturedCube();
    void TranslucentPassOverAnOpaqueFloor();
    void CrossingTrianglesByDepth();
    void TextInTheGuiAndDisplayFonts();
    void GuiFrameClippedByAViewport();
};
