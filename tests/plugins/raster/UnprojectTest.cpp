/*
 * Tests Unproject against a fixed camera in three ways. A pixel drawn by the rasterizer, read back
 * with its stored depth, must come back near its world point. Depths 0 and 1 must land one and a
 * hundred units along the view direction and project back onto the same screen point. A zero
 * projection or an empty viewport must make Unproject return false and leave the point as given.
 */
#include "RasterFixtures.h"

#include "raster/Rasterizer.h"
#include "raster/Unproject.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Raster;

namespace {
// Shared camera: identity world, eye at (3, 8, -6) looking at (2, 0, 4), near plane 1 and far
// plane 100 on a 640 by 480 viewport. The second test checks against those near and far values.
struct EditorView {
    EditorView()
    {
        world.Identity();
        view.LookAtLH(vector3(3, 8, -6), vector3(2, 0, 4), vector3(0, 1, 0));
        projection.PerspectiveFovLH(45.0f, 640.0f / 480.0f, 1.0f, 100.0f);
        viewport.Width = 640;
        viewport.Height = 480;
    }
    matrix4 world, view, projection;
    tViewport viewport;
};
}  // namespace

TEST(RasterUnproject, ReturnsTheWorldPointOfADrawnPixel)
{
    // Draw a tiny triangle around each point, find its pixel, then go back from that pixel's
    // centre and the depth written there.
    EditorView e;
    // The points are spread over the view, and the first is the look-at target itself.
    const vector3 points[] = {{2, 0, 4}, {0, 0, 0}, {4, 1, 10}, {-3, 2, 8}};
    for (const vector3& p : points) {
        FrameBuffer fb;
        ASSERT_TRUE(fb.Create(640, 480));
        Rasterizer r(fb);
        r.SetTransforms(e.world, e.view, e.projection);
        r.SetViewport(e.viewport);
        r.State().lighting = false;
        Vertex a, b, c;
        a.position = p + vector3(-0.1f, -0.1f, 0);
        b.position = p + vector3(0.1f, -0.1f, 0);
        c.position = p + vector3(0, 0.2f, 0);
        r.DrawTriangle(a, b, c);
        int found = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (fb.Pixel(x, y) != 0 && !found++) {
                    // The pixel's centre is taken: pixel (320, 240) becomes (320.5, 240.5), with
                    // the depth stored there.
                    vector3 q(x + 0.5f, y + 0.5f, fb.Depth(x, y));
                    ASSERT_TRUE(Unproject(q, e.viewport, e.projection, e.view, e.world));
                    // Within the triangle's size of the point.
                    EXPECT_NEAR(q.x, p.x, 0.25f);
                    EXPECT_NEAR(q.y, p.y, 0.25f);
                    EXPECT_NEAR(q.z, p.z, 0.25f);
                }
        // Prints the point when its triangle left no pixel on screen.
        EXPECT_GT(found, 0) << p.x << "," << p.y << "," << p.z;
    }
}

TEST(RasterUnproject, DepthZeroAndOneAreTheNearAndFarPlanes)
{
    EditorView e;
    // Eye and target repeat those in EditorView, so distances along forward match the near and far
    // planes.
    vector3 eye(3, 8, -6), forward = vector3(2, 0, 4) - eye;
    forward.Normalize();
    const float screen[][2] = {{320, 240}, {0, 0}, {639, 479}, {100, 400}};
    for (const auto& s : screen) {
        vector3 nearPoint(s[0], s[1], 0.0f), farPoint(s[0], s[1], 1.0f);
        ASSERT_TRUE(Unproject(nearPoint, e.viewport, e.projection, e.view, e.world));
        ASSERT_TRUE(Unproject(farPoint, e.viewport, e.projection, e.view, e.world));
        // Measured along the view direction, not from the eye, so a corner pixel still gives 1 and
        // 100 although it lies farther from the eye.
        EXPECT_NEAR((nearPoint - eye).Dot(forward), 1.0f, 1e-3f);
        EXPECT_NEAR((farPoint - eye).Dot(forward), 100.0f, 0.1f);
        // And both project back onto the screen point.
        matrix4 all = e.world * e.view * e.projection;
        for (vector3 q : {nearPoint, farPoint}) {
            vector3 clip;
            all.TransformPoint(q, clip);
            // Clip x from -1 to 1 maps to 0 to 640, and clip y is flipped: clip (0, 0) gives (320,
            // 240).
            EXPECT_NEAR((clip.x + 1) / 2 * 640, s[0], 0.05f);
            EXPECT_NEAR((1 - clip.y) / 2 * 480, s[1], 0.05f);
        }
    }
}

TEST(RasterUnproject, RefusesWhatCannotBeInverted)
{
    EditorView e;
    vector3 q(10, 10, 0.5f);
    // An all-zero matrix has no inverse.
    matrix4 zero;
    std::memset(zero.m, 0, sizeof zero.m);
    EXPECT_FALSE(Unproject(q, e.viewport, zero, e.view, e.world));
    tViewport empty;
    EXPECT_FALSE(Unproject(q, empty, e.projection, e.view, e.world));
    // On failure q keeps the values it was given.
    EXPECT_EQ(q.x, 10.0f);
    EXPECT_EQ(q.z, 0.5f);
}
