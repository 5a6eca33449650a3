// The 3D half of the software rasteriser: triangles through world x view x projection (row
// vectors, clip z/w in 0..1), lit per vertex by up to two directional lights and ambient,
// clipped against the near and far planes, depth-tested, textured with perspective correction
// and drawn opaque or blended by alpha; triangles of either winding draw. What lies outside the
// view costs little: a box around a run of triangles outside it skips the run, and a triangle
// wholly beyond one side of it is dropped before it is lit. Sideways, triangles are cut only
// where they reach far beyond the viewport; the scan keeps to the viewport's pixels.
#pragma once

#include "FrameBuffer.h"
#include "ScanConvert.h"
#include "Texture.h"
#include "TriangleBuffer.h"

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Viewport.h"

#include <cstdint>

namespace Raster {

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

// Where set-up triangles go when they are not drawn at once.
class TriangleSink {
public:
    virtual ~TriangleSink() = default;
    virtual void Add(const TriangleSetup& triangle, const PixelState& state) = 0;
};

// What the rasteriser did, for tests and measurements.
struct DrawCounts {
    uint64_t buffersCulled = 0;    // drawn with every triangle outside the view
    uint64_t runsCulled = 0;       // runs of a buffer skipped by their box
    uint64_t trianglesCulled = 0;  // dropped before lighting
    uint64_t verticesLit = 0;      // lights worked out (once for corners alike)
    uint64_t trianglesSetUp = 0;   // handed to the scan (or the sink)
};

class Rasterizer {
public:
    explicit Rasterizer(FrameBuffer& target);

    void SetTransforms(const matrix4& world, const matrix4& view, const matrix4& projection);
    // The viewport's pixels beyond the frame buffer are not drawn; zero area draws nothing.
    void SetViewport(const tViewport& viewport);
    RasterState& State() { return state; }
    // Set-up triangles go to the sink instead of being drawn at once; null draws at once.
    void SetSink(TriangleSink* triangleSink) { sink = triangleSink; }

    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // Triangles first .. end - 1 of the buffer: BeginBuffer, then DrawRuns.
    void DrawBuffer(const TriangleBuffer& buffer, size_t first, size_t end);
    // Readies a draw call of the buffer (lights, pixel state); false, and counted, when its box
    // lies outside the view. A copy of the rasteriser made next draws the same.
    bool BeginBuffer(const TriangleBuffer& buffer);
    // The triangles first .. end - 1 of the buffer readied, each run of them skipped whole when
    // its box lies outside the view.
    void DrawRuns(const TriangleBuffer& buffer, size_t first, size_t end);
    // An unlit, untextured line, clipped to the near plane and the viewport; no depth test.
    void DrawLine(const vector3& from, const vector3& to, tColor colour);

    const DrawCounts& Counts() const { return counts; }
    // Adds what a copy of this rasteriser did; starts the counts again.
    void AddCounts(const DrawCounts& other);
    void ClearCounts() { counts = DrawCounts(); }

private:
    struct ClipVertex {
        float x, y, z, w;
        Rgba colour;
        float u, v;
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

    // Which side of each plane a clip-space point lies beyond; see Rasterizer.cpp.
    unsigned Outcode(float x, float y, float z, float w) const;
    // The sides of the view the box lies wholly beyond; 0 when none.
    unsigned BoxOutcode(const Box& box) const;
    void BeginDraw();
    void PrepareLights();
    void Position(const Vertex& v, ClipVertex& c) const;
    void Shade(const Vertex& v, ClipVertex& c);
    Rgba Light(const Vertex& v) const;
    void DrawClipped(const Vertex* corner[3]);
    int ClipPolygon(ClipVertex* poly, int count, unsigned planes) const;
    ScreenVertex ToScreen(const ClipVertex& v) const;

    FrameBuffer& target;
    TriangleSink* sink = nullptr;
    RasterState state;
    PixelState pixelState;
    matrix4 world, combined;
    tViewport viewport;
    PixelRect clip;
    // The clip rectangle's sides, and the guard band's beyond which triangles are cut, in
    // normalised device coordinates.
    float viewLeft = -1, viewRight = 1, viewTop = 1, viewBottom = -1;
    float guardLeft = -1, guardRight = 1, guardTop = 1, guardBottom = -1;
    LightTerms lightTerms;
    // The last vertex lit in this draw call: its colour, normal and light.
    bool litValid = false;
    tColor litColour = 0;
    vector3 litNormal;
    Rgba lit;
    DrawCounts counts;
};

}  // namespace Raster
