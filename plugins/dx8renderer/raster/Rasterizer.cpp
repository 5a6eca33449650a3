// Transform, culling, lighting and clipping of the 3D rasteriser, up to the set-up triangle.
#include "Rasterizer.h"

#include "Line.h"

#include <algorithm>
#include <cmath>

namespace Raster {

namespace {
const int kMaxClipVertices = 12;   // a triangle cut by six planes has at most nine corners
const double kGuardBand = 4096.0;  // pixels beyond the clip rectangle before a triangle is cut

// Outcode bits: beyond the near or far plane, beyond a side of the clip rectangle, beyond a
// side of the guard band.
enum : unsigned {
    kNear = 1u << 0,
    kFar = 1u << 1,
    kViewLeft = 1u << 2,
    kViewRight = 1u << 3,
    kViewTop = 1u << 4,
    kViewBottom = 1u << 5,
    kGuardLeft = 1u << 6,
    kGuardRight = 1u << 7,
    kGuardTop = 1u << 8,
    kGuardBottom = 1u << 9,
    // Culling tests the view rectangle and cutting tests the guard band, so a triangle only
    // slightly off screen is never cut; the scan keeps it to the clip rows.
    kCullPlanes = kNear | kFar | kViewLeft | kViewRight | kViewTop | kViewBottom,
    kClipPlanes = kNear | kFar | kGuardLeft | kGuardRight | kGuardTop | kGuardBottom,
};

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

Rgba Lerp(const Rgba& a, const Rgba& b, float t)
{
    return Rgba{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

vector3 RotateNormal(const matrix4& m, const vector3& n)
{
    // Row vector times the upper 3x3 of the matrix, then normalised; a zero normal stays zero.
    vector3 r(n.x * m.Get(0, 0) + n.y * m.Get(1, 0) + n.z * m.Get(2, 0),
              n.x * m.Get(0, 1) + n.y * m.Get(1, 1) + n.z * m.Get(2, 1),
              n.x * m.Get(0, 2) + n.y * m.Get(1, 2) + n.z * m.Get(2, 2));
    float length = r.Length();
    return length > 0.0f ? r / length : r;
}

bool SameColour(const Rgba& p, const Rgba& q)
{
    // Exact comparison: corners count as one colour only when they are equal to the bit.
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}
}  // namespace

Rasterizer::Rasterizer(FrameBuffer& fb) : target(fb)
{
    world.Identity();
    // The identity stands until SetTransforms.
    combined.Identity();
    tViewport full;
    full.Width = uint32_t(fb.Width());
    full.Height = uint32_t(fb.Height());
    SetViewport(full);
}

void Rasterizer::SetTransforms(const matrix4& w, const matrix4& view, const matrix4& projection)
{
    world = w;
    // Row-vector order: a position goes through the world, then the view, then the projection, as
    // Position applies it.
    combined = w * view * projection;
}

void Rasterizer::SetViewport(const tViewport& vp)
{
    viewport = vp;
    // In 64 bits, X + Width cannot wrap.
    long long right = (long long)vp.X + vp.Width, bottom = (long long)vp.Y + vp.Height;
    clip.left = int(std::min<long long>(vp.X, target.Width()));
    clip.top = int(std::min<long long>(vp.Y, target.Height()));
    clip.right = int(std::min<long long>(right, target.Width()));
    clip.bottom = int(std::min<long long>(bottom, target.Height()));
    // An empty clip leaves the planes as they were; every draw checks clip.Empty before using
    // them.
    if (clip.Empty())
        return;
    // Screen x = X + (ndc + 1) / 2 * width; screen y = Y + (1 - ndc) / 2 * height.
    double x = vp.X, y = vp.Y, width = vp.Width, height = vp.Height;
    auto ndcX = [&](double px) { return float((px - x) * 2.0 / width - 1.0); };
    auto ndcY = [&](double py) { return float(1.0 - (py - y) * 2.0 / height); };
    // When the viewport reaches past the buffer, the view planes shrink to what the buffer holds:
    // width 800 on a 640-pixel buffer gives viewRight = 640 * 2 / 800 - 1 = 0.6.
    viewLeft = ndcX(clip.left);
    viewRight = ndcX(clip.right);
    viewTop = ndcY(clip.top);
    viewBottom = ndcY(clip.bottom);
    // The guard band is kGuardBand pixels in normalised units; for a 640-wide viewport at 0,
    // guardLeft = -4096 * 2 / 640 - 1 = -13.8.
    guardLeft = ndcX(clip.left - kGuardBand);
    guardRight = ndcX(clip.right + kGuardBand);
    guardTop = ndcY(clip.top - kGuardBand);
    guardBottom = ndcY(clip.bottom + kGuardBand);
}

bool Rasterizer::LightTerms::Matches(const RasterState& s) const
{
    // Every input that PrepareLights reads is compared, so the cached terms are rebuilt whenever
    // any of them changes.
    if (s.ambientReflectance != ambientReflectance)
        return false;
    for (int i = 0; i < 2; ++i) {
        const DirectionalLight &l = s.lights[i], &c = lights[i];
        if (l.enabled != c.enabled || l.diffuse != c.diffuse || l.ambient != c.ambient ||
            !(l.direction.x == c.direction.x && l.direction.y == c.direction.y && l.direction.z == c.direction.z))
            return false;
    }
    return true;
}

// What lighting a vertex needs of the lights, worked out again only when they change.
void Rasterizer::PrepareLights()
{
    if (lightTerms.valid && lightTerms.Matches(state))
        return;
    LightTerms& t = lightTerms;
    t.valid = true;
    t.ambientReflectance = state.ambientReflectance;
    t.count = 0;
    t.ambient = Rgba{};
    Rgba ambientRefl = FromArgb(state.ambientReflectance);
    // Ambient adds up over the enabled lights as reflectance times the light's ambient over 255;
    // 128 against 255 adds 128.
    for (int i = 0; i < 2; ++i) {
        const DirectionalLight& light = state.lights[i];
        t.lights[i] = light;
        if (!light.enabled)
            continue;
        Rgba d = FromArgb(light.diffuse), a = FromArgb(light.ambient);
        t.ambient.r += ambientRefl.r * a.r / 255.0f;
        t.ambient.g += ambientRefl.g * a.g / 255.0f;
        t.ambient.b += ambientRefl.b * a.b / 255.0f;
        // The light's direction is negated to point toward the light.
        vector3 toLight = -light.direction;
        float length = toLight.Length();
        // A zero or NaN length fails this test, and the light then gives ambient only.
        if (!(length > 0.0f))
            continue;  // no direction: ambient only
        t.toLight[t.count] = toLight / length;
        // Diffuse is kept in 0..1, so Light's products with the vertex colour stay in bytes.
        t.diffuse[t.count] = Rgba{d.r / 255.0f, d.g / 255.0f, d.b / 255.0f, 0.0f};
        ++t.count;
    }
}

// Once per draw call: the lights' terms and how the pixels are written.
void Rasterizer::BeginDraw()
{
    if (state.lighting)
        PrepareLights();
    // The shading cache starts afresh each call, since the lights or lighting state may have
    // changed.
    litValid = false;
    pixelState.depthTest = state.depthTest;
    // Depth is written only when it is also tested.
    pixelState.depthWrite = state.depthTest && state.depthWrite;
    pixelState.blend = state.blend;
    pixelState.bilinearMin = state.bilinearMin;
    pixelState.bilinearMag = state.bilinearMag;
    pixelState.colourKeyed = state.colourKeyed;
    pixelState.colourKey = state.colourKey;
    pixelState.texture = state.texture;
}

Rgba Rasterizer::Light(const Vertex& v) const
{
    Rgba base = FromArgb(v.colour);
    if (!state.lighting)
        return base;
    vector3 n = RotateNormal(world, v.normal);
    const LightTerms& t = lightTerms;
    // Alpha keeps the vertex's value; ambient is added as is, while diffuse is scaled by the
    // vertex colour. Base 200, diffuse 1, intensity 0.5 and ambient 20 give 120.
    Rgba lit{t.ambient.r, t.ambient.g, t.ambient.b, base.a};
    for (int i = 0; i < t.count; ++i) {
        float intensity = std::max(0.0f, n.Dot(t.toLight[i]));
        lit.r += base.r * t.diffuse[i].r * intensity;
        lit.g += base.g * t.diffuse[i].g * intensity;
        lit.b += base.b * t.diffuse[i].b * intensity;
    }
    // Only the top needs a clamp: every term added is non-negative.
    lit.r = std::min(lit.r, 255.0f);
    lit.g = std::min(lit.g, 255.0f);
    lit.b = std::min(lit.b, 255.0f);
    return lit;
}

void Rasterizer::Position(const Vertex& v, ClipVertex& c) const
{
    const matrix4& m = combined;
    const vector3& p = v.position;
    // Component j is the position as a row vector times column j, with the translation in row 3.
    c.x = p.x * m.Get(0, 0) + p.y * m.Get(1, 0) + p.z * m.Get(2, 0) + m.Get(3, 0);
    c.y = p.x * m.Get(0, 1) + p.y * m.Get(1, 1) + p.z * m.Get(2, 1) + m.Get(3, 1);
    c.z = p.x * m.Get(0, 2) + p.y * m.Get(1, 2) + p.z * m.Get(2, 2) + m.Get(3, 2);
    c.w = p.x * m.Get(0, 3) + p.y * m.Get(1, 3) + p.z * m.Get(2, 3) + m.Get(3, 3);
}

void Rasterizer::Shade(const Vertex& v, ClipVertex& c)
{
    // A face's corners share their normal and colour: each is lit once.
    bool same = litValid && v.colour == litColour && v.normal.x == litNormal.x && v.normal.y == litNormal.y &&
                v.normal.z == litNormal.z;
    if (!same) {
        lit = Light(v);
        litValid = state.lighting;
        litColour = v.colour;
        litNormal = v.normal;
        if (state.lighting)
            ++counts.verticesLit;
    }
    c.colour = lit;
    // A negative surfaceAlpha keeps each vertex's alpha; otherwise it replaces it, capped at 255.
    if (state.surfaceAlpha >= 0)
        c.colour.a = float(std::min(state.surfaceAlpha, 255));
    c.u = v.u;
    c.v = v.v;
}

// Every side is a half-space of clip space (x < left * w and so on), so a shape whose corners
// all lie beyond one side lies wholly beyond it, whatever the signs of w.
unsigned Rasterizer::Outcode(float x, float y, float z, float w) const
{
    unsigned code = 0;
    // Depth is inside while 0 <= z <= w.
    code |= z < 0.0f ? kNear : 0u;
    code |= w - z < 0.0f ? kFar : 0u;
    code |= x - viewLeft * w < 0.0f ? kViewLeft : 0u;
    code |= viewRight * w - x < 0.0f ? kViewRight : 0u;
    code |= viewTop * w - y < 0.0f ? kViewTop : 0u;
    code |= y - viewBottom * w < 0.0f ? kViewBottom : 0u;
    code |= x - guardLeft * w < 0.0f ? kGuardLeft : 0u;
    code |= guardRight * w - x < 0.0f ? kGuardRight : 0u;
    code |= guardTop * w - y < 0.0f ? kGuardTop : 0u;
    code |= y - guardBottom * w < 0.0f ? kGuardBottom : 0u;
    return code;
}

unsigned Rasterizer::BoxOutcode(const Box& box) const
{
    // A NaN bound also fails these comparisons and counts as empty.
    if (!(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z))
        return kCullPlanes;  // empty: nothing in it draws
    unsigned beyond = kCullPlanes;
    // beyond keeps the planes that every corner so far lies beyond; the loop stops once none are
    // left.
    for (int i = 0; i < 8 && beyond; ++i) {
        Vertex corner;
        corner.position = vector3((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                  (i & 4) ? box.max.z : box.min.z);
        ClipVertex c;
        Position(corner, c);
        beyond &= Outcode(c.x, c.y, c.z, c.w);
    }
    // Nonzero means all eight corners lie beyond one side, so nothing in the box can draw.
    return beyond & kCullPlanes;
}

// Sutherland-Hodgman against the planes asked for; returns the corners left.
int Rasterizer::ClipPolygon(ClipVertex* poly, int count, unsigned planes) const
{
    auto distance = [this](const ClipVertex& v, unsigned plane) {
        switch (plane) {
        case kNear: return v.z;
        case kFar: return v.w - v.z;
        case kGuardLeft: return v.x - guardLeft * v.w;
        case kGuardRight: return guardRight * v.w - v.x;
        case kGuardTop: return guardTop * v.w - v.y;
        default: return v.y - guardBottom * v.w;
        }
    };
    ClipVertex scratch[kMaxClipVertices];
    for (unsigned plane : {kNear, kFar, kGuardLeft, kGuardRight, kGuardTop, kGuardBottom}) {
        // Fewer than three corners left: nothing remains to cut.
        if (!(planes & plane) || count < 3)
            continue;
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % count];
            float da = distance(a, plane), db = distance(b, plane);
            // A corner on the plane counts as inside.
            if (da >= 0.0f)
                scratch[out++] = a;
            if ((da >= 0.0f) != (db >= 0.0f)) {
                // The signs differ, so da - db is never zero; da 2 and db -1 give t = 2/3.
                float t = da / (da - db);
                ClipVertex& c = scratch[out++];
                c.x = Lerp(a.x, b.x, t);
                c.y = Lerp(a.y, b.y, t);
                c.z = Lerp(a.z, b.z, t);
                c.w = Lerp(a.w, b.w, t);
                c.colour = Lerp(a.colour, b.colour, t);
                c.u = Lerp(a.u, b.u, t);
                c.v = Lerp(a.v, b.v, t);
            }
        }
        // Each plane adds at most one corner, so six planes take a triangle to at most nine,
        // within kMaxClipVertices.
        std::copy(scratch, scratch + out, poly);
        count = out;
    }
    return count;
}

ScreenVertex Rasterizer::ToScreen(const ClipVertex& v) const
{
    ScreenVertex s;
    // Callers have made sure w is positive.
    float invW = 1.0f / v.w;
    s.x = float(viewport.X) + (v.x * invW + 1.0f) * 0.5f * float(viewport.Width);
    s.y = float(viewport.Y) + (1.0f - v.y * invW) * 0.5f * float(viewport.Height);
    // Normalised z, from 0 to 1, maps into MinZ..MaxZ; z/w of 0.5 with MinZ 0 and MaxZ 1 gives
    // 0.5.
    s.value[kZ] = viewport.MinZ + v.z * invW * (viewport.MaxZ - viewport.MinZ);
    s.value[kInvW] = invW;
    // Attributes are stored over w, with 1/w alongside, so they can be interpolated linearly on
    // screen and divided back for perspective.
    s.value[kR] = v.colour.r * invW;
    s.value[kG] = v.colour.g * invW;
    s.value[kB] = v.colour.b * invW;
    s.value[kA] = v.colour.a * invW;
    s.value[kU] = v.u * invW;
    s.value[kV] = v.v * invW;
    return s;
}

void Rasterizer::DrawClipped(const Vertex* corner[3])
{
    ClipVertex poly[kMaxClipVertices];
    unsigned codes[3];
    for (int i = 0; i < 3; ++i) {
        Position(*corner[i], poly[i]);
        codes[i] = Outcode(poly[i].x, poly[i].y, poly[i].z, poly[i].w);
    }
    // All three corners beyond one view side or depth plane: the triangle is dropped before any
    // lighting.
    if (codes[0] & codes[1] & codes[2] & kCullPlanes) {
        ++counts.trianglesCulled;
        return;
    }
    // Shading follows the cull, so culled triangles cost no lighting and add nothing to
    // verticesLit.
    for (int i = 0; i < 3; ++i)
        Shade(*corner[i], poly[i]);
    // Only the depth planes and guard band cut; a triangle off the view but within the band is
    // kept whole.
    unsigned planes = (codes[0] | codes[1] | codes[2]) & kClipPlanes;
    int count = planes ? ClipPolygon(poly, 3, planes) : 3;
    // One corner that is not in front of the eye drops the whole polygon.
    for (int i = 0; i < count; ++i)
        if (!(poly[i].w > 0.0f))  // degenerate projections (w = 0 on the near plane) draw nothing
            return;
    if (count < 3)
        return;
    // A triangle of one colour (a flat face lit alike at its corners) skips interpolating it.
    bool flat = true;
    // Flat only when every corner left after clipping has the same colour, alpha included.
    for (int i = 1; i < count; ++i)
        flat = flat && SameColour(poly[i].colour, poly[0].colour);
    ScreenVertex screen[kMaxClipVertices];
    for (int i = 0; i < count; ++i)
        screen[i] = ToScreen(poly[i]);
    TriangleSetup setup;
    // A fan from corner 0: five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < count; ++i) {
        if (!SetUpTriangle(screen[0], screen[i], screen[i + 1], clip, pixelState, flat ? &poly[0].colour : nullptr,
                           setup))
            continue;
        ++counts.trianglesSetUp;
        // With a sink, such as a deferred frame's piece, the triangle is collected for later;
        // otherwise it is scanned now over the clip rows.
        if (sink)
            sink->Add(setup, pixelState);
        else
            ScanTriangle(setup, pixelState, target, clip.top, clip.bottom);
    }
}

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    if (clip.Empty())
        return;
    // A single triangle sets up its draw every time; buffers do it once in BeginBuffer.
    BeginDraw();
    const Vertex* corner[3] = {&a, &b, &c};
    DrawClipped(corner);
}

bool Rasterizer::BeginBuffer(const TriangleBuffer& buffer)
{
    if (clip.Empty())
        return false;
    // Any cull bit means the buffer's box lies wholly beyond a side.
    if (BoxOutcode(buffer.Bounds())) {
        ++counts.buffersCulled;
        return false;
    }
    // DrawRuns never calls BeginDraw, so BeginBuffer must succeed first; the light terms and pixel
    // state set here serve the whole range.
    BeginDraw();
    return true;
}

void Rasterizer::DrawRuns(const TriangleBuffer& buffer, size_t first, size_t end)
{
    end = std::min(end, buffer.Triangles());
    const Vertex* v = buffer.Vertices().data();
    for (const TriangleRun& run : buffer.Runs()) {
        // The run is limited to the range asked for: a run starting at 100 with 50 triangles,
        // drawn for 120..400, gives 120..149.
        size_t from = std::max(run.first, first), to = std::min(run.first + run.count, end);
        if (from >= to)
            continue;
        if (BoxOutcode(run.box)) {
            ++counts.runsCulled;
            continue;
        }
        for (size_t t = from; t < to; ++t) {
            // Three vertices per triangle, in order, with no index buffer.
            const Vertex* corner[3] = {v + 3 * t, v + 3 * t + 1, v + 3 * t + 2};
            DrawClipped(corner);
        }
    }
}

void Rasterizer::DrawBuffer(const TriangleBuffer& buffer, size_t first, size_t end)
{
    // An empty range returns before BeginBuffer, so it neither counts a culled buffer nor sets up
    // a draw.
    if (std::min(end, buffer.Triangles()) > first && BeginBuffer(buffer))
        DrawRuns(buffer, first, end);
}

void Rasterizer::AddCounts(const DrawCounts& other)
{
    counts.buffersCulled += other.buffersCulled;
    counts.runsCulled += other.runsCulled;
    counts.trianglesCulled += other.trianglesCulled;
    counts.verticesLit += other.verticesLit;
    counts.trianglesSetUp += other.trianglesSetUp;
}

void Rasterizer::DrawLine(const vector3& from, const vector3& to, tColor colour)
{
    if (clip.Empty())
        return;
    Vertex va, vb;
    va.position = from;
    vb.position = to;
    ClipVertex a{}, b{};
    Position(va, a);
    Position(vb, b);
    // Near plane only: the pixel line clips to the viewport itself.
    float da = a.z, db = b.z;
    if (da < 0.0f && db < 0.0f)
        return;
    if ((da < 0.0f) != (db < 0.0f)) {
        float t = da / (da - db);
        ClipVertex c = a;
        c.x = Lerp(a.x, b.x, t);
        c.y = Lerp(a.y, b.y, t);
        c.z = Lerp(a.z, b.z, t);
        c.w = Lerp(a.w, b.w, t);
        (da < 0.0f ? a : b) = c;
    }
    // A crossing on the near plane can still have w of zero or less.
    if (!(a.w > 0.0f) || !(b.w > 0.0f))
        return;
    ScreenVertex sa = ToScreen(a), sb = ToScreen(b);
    auto pixel = [](float f) {
        f = std::floor(f);
        // Clamped to plus or minus 1e9 so that converting a huge screen coordinate to int stays
        // defined; DrawPixelLine then cuts back such far ends.
        return int(std::max(-1e9f, std::min(1e9f, f)));
    };
    DrawPixelLine(target, clip, pixel(sa.x), pixel(sa.y), pixel(sb.x), pixel(sb.y), FromArgb(colour));
}

}  // namespace Raster
