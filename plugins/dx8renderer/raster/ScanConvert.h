// Scan conversion of the 3D rasteriser. A screen triangle is set up once: its corners on a
// grid of 1/256 pixel and its edges as exact integer functions, so that triangles sharing an
// edge cover each pixel centre once (by the top-left rule), and every value it interpolates as
// a plane. It is then drawn over any band of rows: a row's pixels depend only on the triangle
// and the row, so bands drawn apart, by several threads, make the same frame as one pass.
#pragma once

#include "FrameBuffer.h"
#include "Line.h"
#include "Pixel.h"
#include "Texture.h"

#include <cstdint>

namespace Raster {

// What a pixel interpolates, each linear in screen space: depth, 1 / w, and the colour and
// texture coordinates divided by w.
enum { kZ, kInvW, kR, kG, kB, kA, kU, kV, kValues };

struct ScreenVertex {
    float x, y;
    float value[kValues];
};

// How a triangle's pixels are written.
struct PixelState {
    bool depthTest = true;
    bool depthWrite = true;  // with the test only
    bool blend = false;      // by source alpha
    bool bilinearMin = false;
    bool bilinearMag = false;
    bool colourKeyed = false;
    tColor colourKey = 0;
    const Texture* texture = nullptr;  // null: untextured
};

struct TriangleSetup {
    // The pixel centres of its extent that lie in the clip rectangle.
    int minX = 0, maxX = -1, minY = 0, maxY = -1;
    // Edge i lets in pixel (x, y) when edgeA[i] * x + edgeB[i] * y + edgeC[i] >= 0: whole
    // numbers below 2^50, so exact as doubles, and so is the test. A fourth edge lets in all.
    double edgeA[4], edgeB[4], edgeC[4];
    double edgeInvA[4];                      // 1 / edgeA (0 for a level edge): where the edge crosses a row, roughly
    double edgeFirstRow[4], edgeLastRow[4];  // the rows whose centres lie within its extent
    // Value k at the pixel centre (px, py): base[k] + stepX[k] * (px - originX) + stepY[k] * (py - originY).
    float originX, originY;
    float base[kValues], stepX[kValues], stepY[kValues];
    bool textured = false;
    bool bilinear = false;
    bool flat = false;  // one colour, flatR, G, B, A: no colour is interpolated
    int flatR = 0, flatG = 0, flatB = 0, flatA = 0;
};

// Sets the triangle up for drawing into the clip rectangle (which lies in the frame buffer);
// flat is its one colour, or null when its corners differ. False when it covers no pixel centre.
bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const PixelRect& clip,
                   const PixelState& state, const Rgba* flat, TriangleSetup& out);

// Draws the triangle's pixels in the rows rowBegin .. rowEnd - 1.
void ScanTriangle(const TriangleSetup& triangle, const PixelState& state, FrameBuffer& target, int rowBegin,
                  int rowEnd);

// The processor's lanes that opaque spans are shaded with: AVX2's eight where it has them, else
// SSE2's four twice over. Both draw the same pixels; tests switch between them. Choosing AVX2
// where the processor lacks it fails and changes nothing.
enum class LaneSet { Baseline, Avx2 };
bool UseLaneSet(LaneSet set);
LaneSet CurrentLaneSet();

}  // namespace Raster
