// Triangle set-up, clipping and scan conversion of the 3D rasteriser.
#include "Rasterizer.h"

#include "Line.h"

#include <algorithm>
#include <cmath>

namespace Raster {

namespace {
const int kMaxClipVertices = 12;  // a triangle cut by six planes has at most nine corners

// Distance of a clip-space point inside plane i (>= 0 inside): near, far, left, right, top, bottom.
template <class V>
float PlaneDistance(const V& v, int plane)
{
    switch (plane) {
    case 0: return v.z;
    case 1: return v.w - v.z;
    case 2: return v.w + v.x;
    case 3: return v.w - v.x;
    case 4: return v.w - v.y;
    default: return v.w + v.y;
    }
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Rgba Lerp(const Rgba& a, const Rgba& b, float t)
{
    return Rgba{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

vector3 RotateNormal(const matrix4& m, const vector3& n)
{
    vector3 r(n.x * m.Get(0, 0) + n.y * m.Get(1, 0) + n.z * m.Get(2, 0),
              n.x * m.Get(0, 1) + n.y * m.Get(1, 1) + n.z * m.Get(2, 1),
              n.x * m.Get(0, 2) + n.y * m.Get(1, 2) + n.z * m.Get(2, 2));
    float length = r.Length();
    return length > 0.0f ? r / length : r;
}

// Top-left fill rule for a triangle with positive area: pixels whose centre lies exactly on a
// top or left edge belong to it, so triangles sharing an edge cover each pixel once.
bool TopLeft(float dx, float dy) { return dy < 0.0f || (dy == 0.0f && dx > 0.0f); }
}  // namespace

Rasterizer::Rasterizer(FrameBuffer& fb) : target(fb)
{
    world.Identity();
    combined.Identity();
    tViewport full;
    full.Width = uint32_t(fb.Width());
    full.Height = uint32_t(fb.Height());
    SetViewport(full);
}

void Rasterizer::SetTransforms(const matrix4& w, const matrix4& view, const matrix4& projection)
{
    world = w;
    combined = w * view * projection;
}

void Rasterizer::SetViewport(const tViewport& vp)
{
    viewport = vp;
    long long right = (long long)vp.X + vp.Width, bottom = (long long)vp.Y + vp.Height;
    clipLeft = int(std::min<long long>(vp.X, target.Width()));
    clipTop = int(std::min<long long>(vp.Y, target.Height()));
    clipRight = int(std::min<long long>(right, target.Width()));
    clipBottom = int(std::min<long long>(bottom, target.Height()));
}

Rgba Rasterizer::Light(const Vertex& v) const
{
    Rgba base = FromArgb(v.colour);
    if (!state.lighting)
        return base;
    vector3 n = RotateNormal(world, v.normal);
    Rgba ambientRefl = FromArgb(state.ambientReflectance);
    Rgba lit{0.0f, 0.0f, 0.0f, base.a};
    for (const DirectionalLight& light : state.lights) {
        if (!light.enabled)
            continue;
        vector3 toLight = -light.direction;
        float length = toLight.Length();
        float intensity = length > 0.0f ? std::max(0.0f, n.Dot(toLight) / length) : 0.0f;
        Rgba d = FromArgb(light.diffuse), a = FromArgb(light.ambient);
        lit.r += base.r * d.r / 255.0f * intensity + ambientRefl.r * a.r / 255.0f;
        lit.g += base.g * d.g / 255.0f * intensity + ambientRefl.g * a.g / 255.0f;
        lit.b += base.b * d.b / 255.0f * intensity + ambientRefl.b * a.b / 255.0f;
    }
    lit.r = std::min(lit.r, 255.0f);
    lit.g = std::min(lit.g, 255.0f);
    lit.b = std::min(lit.b, 255.0f);
    return lit;
}

Rasterizer::ClipVertex Rasterizer::Transform(const Vertex& v) const
{
    const matrix4& m = combined;
    const vector3& p = v.position;
    ClipVertex c;
    c.x = p.x * m.Get(0, 0) + p.y * m.Get(1, 0) + p.z * m.Get(2, 0) + m.Get(3, 0);
    c.y = p.x * m.Get(0, 1) + p.y * m.Get(1, 1) + p.z * m.Get(2, 1) + m.Get(3, 1);
    c.z = p.x * m.Get(0, 2) + p.y * m.Get(1, 2) + p.z * m.Get(2, 2) + m.Get(3, 2);
    c.w = p.x * m.Get(0, 3) + p.y * m.Get(1, 3) + p.z * m.Get(2, 3) + m.Get(3, 3);
    c.colour = Light(v);
    if (state.surfaceAlpha >= 0)
        c.colour.a = float(std::min(state.surfaceAlpha, 255));
    c.u = v.u;
    c.v = v.v;
    return c;
}

// Sutherland-Hodgman against the six planes of the view volume; returns the corners left.
int Rasterizer::ClipPolygon(ClipVertex* poly, int count) const
{
    ClipVertex scratch[kMaxClipVertices];
    for (int plane = 0; plane < 6 && count >= 3; ++plane) {
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % count];
            float da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
            if (da >= 0.0f)
                scratch[out++] = a;
            if ((da >= 0.0f) != (db >= 0.0f)) {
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
        std::copy(scratch, scratch + out, poly);
        count = out;
    }
    return count;
}

Rasterizer::ScreenVertex Rasterizer::ToScreen(const ClipVertex& v) const
{
    ScreenVertex s;
    float invW = 1.0f / v.w;
    s.x = float(viewport.X) + (v.x * invW + 1.0f) * 0.5f * float(viewport.Width);
    s.y = float(viewport.Y) + (1.0f - v.y * invW) * 0.5f * float(viewport.Height);
    s.z = viewport.MinZ + v.z * invW * (viewport.MaxZ - viewport.MinZ);
    s.invW = invW;
    s.colourW = Rgba{v.colour.r * invW, v.colour.g * invW, v.colour.b * invW, v.colour.a * invW};
    s.uW = v.u * invW;
    s.vW = v.v * invW;
    return s;
}

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    if (clipRight <= clipLeft || clipBottom <= clipTop)
        return;
    ClipVertex poly[kMaxClipVertices] = {Transform(a), Transform(b), Transform(c)};
    int count = ClipPolygon(poly, 3);
    for (int i = 0; i < count; ++i)
        if (!(poly[i].w > 0.0f))  // degenerate projections (w = 0 on the near plane) draw nothing
            return;
    if (count < 3)
        return;
    ScreenVertex screen[kMaxClipVertices];
    for (int i = 0; i < count; ++i)
        screen[i] = ToScreen(poly[i]);
    for (int i = 1; i + 1 < count; ++i)
        FillTriangle(screen[0], screen[i], screen[i + 1]);
}

void Rasterizer::FillTriangle(const ScreenVertex& a, const ScreenVertex& bIn, const ScreenVertex& cIn)
{
    float area = (bIn.x - a.x) * (cIn.y - a.y) - (bIn.y - a.y) * (cIn.x - a.x);
    if (!(area != 0.0f) || !std::isfinite(area))
        return;
    const ScreenVertex& b = area > 0.0f ? bIn : cIn;
    const ScreenVertex& c = area > 0.0f ? cIn : bIn;
    area = std::fabs(area);

    int minX = std::max(clipLeft, int(std::floor(std::min({a.x, b.x, c.x}))));
    int maxX = std::min(clipRight - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    int minY = std::max(clipTop, int(std::floor(std::min({a.y, b.y, c.y}))));
    int maxY = std::min(clipBottom - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    if (minX > maxX || minY > maxY)
        return;

    // Edge i lies opposite corner i; its function is positive inside.
    const ScreenVertex* from[3] = {&b, &c, &a};
    const ScreenVertex* to[3] = {&c, &a, &b};
    bool inclusive[3];
    for (int i = 0; i < 3; ++i)
        inclusive[i] = TopLeft(to[i]->x - from[i]->x, to[i]->y - from[i]->y);

    const Texture* texture = state.texture && state.texture->Width() > 0 ? state.texture : nullptr;
    bool bilinear = false;
    if (texture) {
        // Minification when one pixel spans more than one texel on average.
        float ua = a.uW / a.invW, va = a.vW / a.invW, ub = b.uW / b.invW, vb = b.vW / b.invW;
        float uc = c.uW / c.invW, vc = c.vW / c.invW;
        float texelArea = std::fabs((ub - ua) * (vc - va) - (vb - va) * (uc - ua)) * float(texture->Width()) *
                          float(texture->Height());
        bilinear = texelArea > area ? state.bilinearMin : state.bilinearMag;
    }

    float edgeX[3], edgeY[3];
    for (int i = 0; i < 3; ++i) {
        edgeX[i] = to[i]->x - from[i]->x;
        edgeY[i] = to[i]->y - from[i]->y;
    }
    const float invArea = 1.0f / area;

    for (int y = minY; y <= maxY; ++y) {
        float py = float(y) + 0.5f;
        // The span of this row each edge allows, a pixel wider on each side than exact; the
        // exact test below decides every pixel of it.
        int rowMin = minX, rowMax = maxX;
        for (int i = 0; i < 3; ++i) {
            float rise = edgeX[i] * (py - from[i]->y);
            if (edgeY[i] == 0.0f) {
                if (rise < 0.0f)
                    rowMax = rowMin - 1;
                continue;
            }
            float cross = from[i]->x + rise / edgeY[i] - 0.5f;  // pixel x where the edge passes
            if (!(std::fabs(cross) < 1e9f))
                continue;
            if (edgeY[i] > 0.0f)
                rowMax = std::min(rowMax, int(std::floor(cross)) + 1);
            else
                rowMin = std::max(rowMin, int(std::floor(cross)) - 1);
        }
        for (int x = rowMin; x <= rowMax; ++x) {
            float px = float(x) + 0.5f;
            float w[3];
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                w[i] = edgeX[i] * (py - from[i]->y) - edgeY[i] * (px - from[i]->x);
                inside = w[i] > 0.0f || (w[i] == 0.0f && inclusive[i]);
            }
            if (!inside)
                continue;
            float l0 = w[0] * invArea, l1 = w[1] * invArea, l2 = w[2] * invArea;
            float z = l0 * a.z + l1 * b.z + l2 * c.z;
            if (state.depthTest && z > target.Depth(x, y))
                continue;
            float invW = l0 * a.invW + l1 * b.invW + l2 * c.invW;
            float wInv = 1.0f / invW;
            Rgba colour{(l0 * a.colourW.r + l1 * b.colourW.r + l2 * c.colourW.r) * wInv,
                        (l0 * a.colourW.g + l1 * b.colourW.g + l2 * c.colourW.g) * wInv,
                        (l0 * a.colourW.b + l1 * b.colourW.b + l2 * c.colourW.b) * wInv,
                        (l0 * a.colourW.a + l1 * b.colourW.a + l2 * c.colourW.a) * wInv};
            if (texture) {
                float u = (l0 * a.uW + l1 * b.uW + l2 * c.uW) * wInv;
                float v = (l0 * a.vW + l1 * b.vW + l2 * c.vW) * wInv;
                Rgba texel = texture->Sample(u, v, bilinear, true, state.colourKeyed, state.colourKey);
                if (state.colourKeyed && texel.a < 128.0f)
                    continue;
                colour = Modulate(texel, colour);
            }
            if (state.blend) {
                if (colour.a <= 0.0f)
                    continue;  // wholly transparent: neither colour nor depth
                target.BlendPixel(x, y, colour);
            } else {
                colour.a = 255.0f;
                target.SetPixel(x, y, Pack565(colour));
            }
            if (state.depthTest && state.depthWrite)
                target.SetDepth(x, y, z);
        }
    }
}

void Rasterizer::DrawLine(const vector3& from, const vector3& to, tColor colour)
{
    if (clipRight <= clipLeft || clipBottom <= clipTop)
        return;
    Vertex va, vb;
    va.position = from;
    vb.position = to;
    bool lighting = state.lighting;
    state.lighting = false;
    ClipVertex a = Transform(va), b = Transform(vb);
    state.lighting = lighting;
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
    if (!(a.w > 0.0f) || !(b.w > 0.0f))
        return;
    ScreenVertex sa = ToScreen(a), sb = ToScreen(b);
    auto pixel = [](float f) {
        f = std::floor(f);
        return int(std::max(-1e9f, std::min(1e9f, f)));
    };
    PixelRect clip{clipLeft, clipTop, clipRight, clipBottom};
    DrawPixelLine(target, clip, pixel(sa.x), pixel(sa.y), pixel(sb.x), pixel(sb.y), FromArgb(colour));
}

}  // namespace Raster
