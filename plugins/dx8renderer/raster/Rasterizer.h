// The 3D half of the software rasteriser: triangles through world x view x projection (row
// vectors, clip z/w in 0..1), lit per vertex by up to two directional lights and ambient,
// clipped against the near and far planes and the viewport, depth-tested, textured with
// perspective correction and drawn opaque or blended by alpha. Triangles of either winding draw.
#pragma once

#include "FrameBuffer.h"
#include "Texture.h"

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Viewport.h"

namespace Raster {

struct Vertex {
    vector3 position;
    vector3 normal;
    tColor colour = 0xFFFFFFFFu;  // the diffuse reflectance when lit
    float u = 0.0f, v = 0.0f;
};

struct DirectionalLight {
    bool enabled = false;
    tColor diffuse = 0;
    tColor ambient = 0;
    vector3 direction;  // the way the light travels
};

struct RasterState {
    bool depthTest = true;
    bool depthWrite = true;
    bool blend = false;  // by source alpha
    bool lighting = true;
    bool bilinearMin = false;
    bool bilinearMag = false;
    bool colourKeyed = false;
    tColor colourKey = 0;
    const Texture* texture = nullptr;
    tColor ambientReflectance = 0xFFFFFFFFu;
    int surfaceAlpha = -1;  // 0..255 replaces the vertices' alpha; -1 keeps it
    DirectionalLight lights[2];
};

class Rasterizer {
public:
    explicit Rasterizer(FrameBuffer& target);

    void SetTransforms(const matrix4& world, const matrix4& view, const matrix4& projection);
    // The viewport's pixels beyond the frame buffer are not drawn; zero area draws nothing.
    void SetViewport(const tViewport& viewport);
    RasterState& State() { return state; }

    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // An unlit, untextured line, clipped to the near plane and the viewport; no depth test.
    void DrawLine(const vector3& from, const vector3& to, tColor colour);

private:
    struct ClipVertex {
        float x, y, z, w;
        Rgba colour;
        float u, v;
    };
    // What a pixel interpolates, each linear in screen space: depth, 1 / w, and the colour
    // and texture coordinates divided by w.
    enum { kZ, kInvW, kR, kG, kB, kA, kU, kV, kValues };
    struct ScreenVertex {
        float x, y;
        float value[kValues];
    };

    struct LightTerms {
        bool valid = false;
        DirectionalLight lights[2];  // what the terms were made from
        tColor ambientReflectance = 0;
        int count = 0;  // lights with a direction
        vector3 toLight[2];
        Rgba diffuse[2];  // 0..1
        Rgba ambient;     // every light's ambient light reflected, 0..255
        bool Matches(const RasterState& s) const;
    };

    void PrepareLights();
    ClipVertex Transform(const Vertex& v) const;
    Rgba Light(const Vertex& v) const;
    int ClipPolygon(ClipVertex* poly, int count) const;
    ScreenVertex ToScreen(const ClipVertex& v) const;
    void FillTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
    void FillSpan(int y, int x0, int x1, const float* start, const float* step, const Texture* texture,
                  bool bilinear);
    template <bool Textured, bool Bilinear, bool Blend>
    void ShadeSpan(int y, int x0, int x1, const float* start, const float* step, const Texture* texture);
    template <bool Textured, bool Bilinear>
    void ShadeSpanByFour(int y, int x0, int x1, const float* start, const float* step, const Texture* texture);

    FrameBuffer& target;
    RasterState state;
    matrix4 world, combined;
    tViewport viewport;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    LightTerms lightTerms;
    bool flatShaded = false;  // the triangle being drawn has one colour: flatR, G, B, A
    int flatR = 0, flatG = 0, flatB = 0, flatA = 0;
};

}  // namespace Raster
