// Triangle set-up, clipping and scan conversion of the 3D rasteriser.
#include "Rasterizer.h"

#include "Line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

bool Rasterizer::LightTerms::Matches(const RasterState& s) const
{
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
    for (int i = 0; i < 2; ++i) {
        const DirectionalLight& light = state.lights[i];
        t.lights[i] = light;
        if (!light.enabled)
            continue;
        Rgba d = FromArgb(light.diffuse), a = FromArgb(light.ambient);
        t.ambient.r += ambientRefl.r * a.r / 255.0f;
        t.ambient.g += ambientRefl.g * a.g / 255.0f;
        t.ambient.b += ambientRefl.b * a.b / 255.0f;
        vector3 toLight = -light.direction;
        float length = toLight.Length();
        if (!(length > 0.0f))
            continue;  // no direction: ambient only
        t.toLight[t.count] = toLight / length;
        t.diffuse[t.count] = Rgba{d.r / 255.0f, d.g / 255.0f, d.b / 255.0f, 0.0f};
        ++t.count;
    }
}

Rgba Rasterizer::Light(const Vertex& v) const
{
    Rgba base = FromArgb(v.colour);
    if (!state.lighting)
        return base;
    vector3 n = RotateNormal(world, v.normal);
    const LightTerms& t = lightTerms;
    Rgba lit{t.ambient.r, t.ambient.g, t.ambient.b, base.a};
    for (int i = 0; i < t.count; ++i) {
        float intensity = std::max(0.0f, n.Dot(t.toLight[i]));
        lit.r += base.r * t.diffuse[i].r * intensity;
        lit.g += base.g * t.diffuse[i].g * intensity;
        lit.b += base.b * t.diffuse[i].b * intensity;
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
        bool inside = true;
        for (int i = 0; i < count && inside; ++i)
            inside = PlaneDistance(poly[i], plane) >= 0.0f;
        if (inside)
            continue;  // this plane cuts nothing off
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
    s.value[kZ] = viewport.MinZ + v.z * invW * (viewport.MaxZ - viewport.MinZ);
    s.value[kInvW] = invW;
    s.value[kR] = v.colour.r * invW;
    s.value[kG] = v.colour.g * invW;
    s.value[kB] = v.colour.b * invW;
    s.value[kA] = v.colour.a * invW;
    s.value[kU] = v.u * invW;
    s.value[kV] = v.v * invW;
    return s;
}

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    if (clipRight <= clipLeft || clipBottom <= clipTop)
        return;
    if (state.lighting)
        PrepareLights();
    ClipVertex poly[kMaxClipVertices] = {Transform(a), Transform(b), Transform(c)};
    int count = ClipPolygon(poly, 3);
    for (int i = 0; i < count; ++i)
        if (!(poly[i].w > 0.0f))  // degenerate projections (w = 0 on the near plane) draw nothing
            return;
    if (count < 3)
        return;
    // A triangle of one colour (a flat face lit alike at its corners) skips interpolating it.
    flatShaded = true;
    for (int i = 1; i < count; ++i) {
        const Rgba &p = poly[i].colour, &q = poly[0].colour;
        flatShaded = flatShaded && p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
    flatR = ClampByte(poly[0].colour.r);
    flatG = ClampByte(poly[0].colour.g);
    flatB = ClampByte(poly[0].colour.b);
    flatA = ClampByte(poly[0].colour.a);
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

    // The pixels whose centres lie within the corners' extent.
    int minX = std::max(clipLeft, -FloorToInt(0.5f - std::min({a.x, b.x, c.x})));
    int maxX = std::min(clipRight - 1, FloorToInt(std::max({a.x, b.x, c.x}) - 0.5f));
    int minY = std::max(clipTop, -FloorToInt(0.5f - std::min({a.y, b.y, c.y})));
    int maxY = std::min(clipBottom - 1, FloorToInt(std::max({a.y, b.y, c.y}) - 0.5f));
    if (minX > maxX || minY > maxY)
        return;

    // Edge i lies opposite corner i; its function is positive inside.
    const ScreenVertex* corner[3] = {&a, &b, &c};
    const ScreenVertex* from[3] = {&b, &c, &a};
    float edgeX[3], edgeY[3];
    bool inclusive[3];
    for (int i = 0; i < 3; ++i) {
        edgeX[i] = corner[(i + 2) % 3]->x - from[i]->x;
        edgeY[i] = corner[(i + 2) % 3]->y - from[i]->y;
        inclusive[i] = TopLeft(edgeX[i], edgeY[i]);
    }
    const float invArea = 1.0f / area;

    const Texture* texture = state.texture && state.texture->Width() > 0 ? state.texture : nullptr;
    bool bilinear = false;
    if (texture) {
        // Minification when one pixel spans more than one texel on average.
        float u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = corner[i]->value[kU] / corner[i]->value[kInvW];
            v[i] = corner[i]->value[kV] / corner[i]->value[kInvW];
        }
        float texelArea = std::fabs((u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0])) *
                          float(texture->Width()) * float(texture->Height());
        bilinear = texelArea > area ? state.bilinearMin : state.bilinearMag;
    }

    // Every interpolated value changes by a fixed step from one pixel to the next in a row.
    float step[kValues];
    for (int k = 0; k < kValues; ++k)
        step[k] = -(edgeY[0] * a.value[k] + edgeY[1] * b.value[k] + edgeY[2] * c.value[k]) * invArea;

    float invEdgeY[3], edgeTop[3], edgeBottom[3];
    for (int i = 0; i < 3; ++i) {
        invEdgeY[i] = edgeY[i] != 0.0f ? 1.0f / edgeY[i] : 0.0f;
        float toY = corner[(i + 2) % 3]->y;
        edgeTop[i] = std::min(from[i]->y, toY);
        edgeBottom[i] = std::max(from[i]->y, toY);
    }

    for (int y = minY; y <= maxY; ++y) {
        float py = float(y) + 0.5f;
        // Edge i's function along the row is rise - edgeY * (px - x). It is monotonic in px,
        // even rounded, so each edge bounds the row's run on one side: find the last pixel
        // it lets in (exactly, from an estimate of where it crosses), then intersect.
        // A row beyond an edge's own rows lies wholly on the triangle's side of it.
        float rise[3];
        for (int i = 0; i < 3; ++i)
            rise[i] = edgeX[i] * (py - from[i]->y);
        int rowMin = minX, rowMax = maxX;
        for (int i = 0; i < 3 && rowMin <= rowMax; ++i) {
            if (py < edgeTop[i] || py > edgeBottom[i])
                continue;
            float fromX = from[i]->x;
            auto in = [&](int x) {
                float w = rise[i] - edgeY[i] * (float(x) + 0.5f - fromX);
                return w > 0.0f || (w == 0.0f && inclusive[i]);
            };
            if (edgeY[i] == 0.0f) {
                if (!in(minX))
                    rowMax = rowMin - 1;
                continue;
            }
            // Pixel centres left of where the edge crosses the row lie left of it.
            // (Only an estimate: the tests below make it exact, so truncation will do.)
            float cross = fromX + rise[i] * invEdgeY[i] - 0.5f;
            cross = cross < float(maxX + 2) ? cross : float(maxX + 2);
            cross = float(minX - 2) < cross ? cross : float(minX - 2);
            int left = int(cross);
            if (edgeY[i] > 0.0f) {  // lets in the pixels left of it: the run's right end
                int x = std::max(minX - 1, std::min(maxX, left));
                bool exact = (x < minX || in(x)) && !(x < maxX && in(x + 1));
                if (!exact && x >= minX && !in(x))
                    while (x >= minX && !in(x))
                        --x;
                else if (!exact)
                    while (x < maxX && in(x + 1))
                        ++x;
                rowMax = std::min(rowMax, x);
            } else {  // the run's left end
                int x = std::min(maxX + 1, std::max(minX, left + 1));
                bool exact = (x > maxX || in(x)) && !(x > minX && in(x - 1));
                if (!exact && x <= maxX && !in(x))
                    while (x <= maxX && !in(x))
                        ++x;
                else if (!exact)
                    while (x > minX && in(x - 1))
                        --x;
                rowMin = std::max(rowMin, x);
            }
        }
        if (rowMin > rowMax)
            continue;
        float px = float(rowMin) + 0.5f, w[3];
        for (int i = 0; i < 3; ++i)
            w[i] = rise[i] - edgeY[i] * (px - from[i]->x);
        float start[kValues];
        for (int k = 0; k < kValues; ++k)
            start[k] = (w[0] * a.value[k] + w[1] * b.value[k] + w[2] * c.value[k]) * invArea;
        FillSpan(y, rowMin, rowMax, start, step, texture, bilinear);
    }
}

void Rasterizer::FillSpan(int y, int x0, int x1, const float* start, const float* step, const Texture* texture,
                          bool bilinear)
{
    // Opaque spans, most of a frame, take four pixels at a time; the rest one by one.
    bool byFour = !state.blend && (!texture || texture->PowerOfTwo());
    if (!texture)
        byFour ? ShadeSpanByFour<false, false>(y, x0, x1, start, step, texture)
               : ShadeSpan<false, false, true>(y, x0, x1, start, step, texture);
    else if (bilinear)
        byFour ? ShadeSpanByFour<true, true>(y, x0, x1, start, step, texture)
        : state.blend ? ShadeSpan<true, true, true>(y, x0, x1, start, step, texture)
                      : ShadeSpan<true, true, false>(y, x0, x1, start, step, texture);
    else
        byFour ? ShadeSpanByFour<true, false>(y, x0, x1, start, step, texture)
        : state.blend ? ShadeSpan<true, false, true>(y, x0, x1, start, step, texture)
                      : ShadeSpan<true, false, false>(y, x0, x1, start, step, texture);
}

// The pixels x0..x1 of row y, all inside the triangle; a loop for each kind of surface.
template <bool Textured, bool Bilinear, bool Blend>
void Rasterizer::ShadeSpan(int y, int x0, int x1, const float* start, const float* step, const Texture* texture)
{
    uint16_t* pixels = target.PixelRow(y);
    float* depth = target.DepthRow(y);
    const bool depthTest = state.depthTest, depthWrite = state.depthTest && state.depthWrite;
    const bool keyed = state.colourKeyed;
    const tColor key = state.colourKey;
    for (int x = x0; x <= x1; ++x) {
        float k = float(x - x0);
        float z = start[kZ] + k * step[kZ];
        if (depthTest && z > depth[x])
            continue;
        float wInv = 1.0f / (start[kInvW] + k * step[kInvW]);
        int r = flatR, g = flatG, b = flatB, alpha = flatA;
        if (!flatShaded) {
            r = ClampByte((start[kR] + k * step[kR]) * wInv);
            g = ClampByte((start[kG] + k * step[kG]) * wInv);
            b = ClampByte((start[kB] + k * step[kB]) * wInv);
            alpha = ClampByte((start[kA] + k * step[kA]) * wInv);
        }
        if (!Blend)
            alpha = 255;
        if (Textured) {
            int u = texture->FixedX((start[kU] + k * step[kU]) * wInv);
            int v = texture->FixedY((start[kV] + k * step[kV]) * wInv);
            tColor texel = Bilinear ? texture->BilinearAt(u, v, true, keyed, key)
                                    : texture->NearestAt(u, v, true, keyed, key);
            if (keyed && texel < 0x80000000u)
                continue;
            r = MulByte(int((texel >> 16) & 0xFF), r);
            g = MulByte(int((texel >> 8) & 0xFF), g);
            b = MulByte(int(texel & 0xFF), b);
            alpha = MulByte(int(texel >> 24), alpha);
        }
        if (Blend) {
            if (alpha == 0)
                continue;  // wholly transparent: neither colour nor depth
            target.BlendPixel(x, y, Rgba{float(r), float(g), float(b), float(alpha)});
        } else {
            pixels[x] = Pack565(r, g, b);
        }
        if (depthWrite)
            depth[x] = z;
    }
}

// ShadeSpan's opaque loop four pixels at a time, with the same arithmetic in each lane. What
// stays the same along the span is held in locals: stores to the rows could otherwise alias it.
template <bool Textured, bool Bilinear>
void Rasterizer::ShadeSpanByFour(int y, int x0, int x1, const float* start, const float* step,
                                 const Texture* texture)
{
    using namespace Lanes;
    uint16_t* pixels = target.PixelRow(y);
    float* depth = target.DepthRow(y);
    const bool depthTest = state.depthTest, depthWrite = state.depthTest && state.depthWrite;
    const bool keyed = state.colourKeyed, flat = flatShaded;
    const tColor key = state.colourKey;
    const I4 lane = {0, 1, 2, 3};
    const TextureLanes sampler = Textured ? TextureLanes(*texture, keyed, key) : TextureLanes();
    const I4 flatRed = I4{} + flatR, flatGreen = I4{} + flatG, flatBlue = I4{} + flatB;
    F4 from[kValues], by[kValues];
    for (int k = 0; k < kValues; ++k) {
        from[k] = F4{} + start[k];
        by[k] = F4{} + step[k];
    }
    for (int x = x0; x <= x1; x += 4) {
        int count = std::min(4, x1 - x + 1);
        I4 pass = lane < count;
        F4 k = ToFloat(lane + (x - x0));
        F4 z = from[kZ] + k * by[kZ];
        F4 oldDepth = {};
        if (count == 4)
            std::memcpy(&oldDepth, depth + x, sizeof oldDepth);
        else
            for (int l = 0; l < count; ++l)
                oldDepth[l] = depth[x + l];
        if (depthTest)
            pass &= ~(z > oldDepth);
        if (None(pass))
            continue;
        F4 wInv = 1.0f / (from[kInvW] + k * by[kInvW]);
        I4 r = flatRed, g = flatGreen, b = flatBlue;
        if (!flat) {
            r = ClampByte((from[kR] + k * by[kR]) * wInv);
            g = ClampByte((from[kG] + k * by[kG]) * wInv);
            b = ClampByte((from[kB] + k * by[kB]) * wInv);
        }
        I4 packed;
        if (Textured) {
            I4 u = sampler.FixedX((from[kU] + k * by[kU]) * wInv);
            I4 v = sampler.FixedY((from[kV] + k * by[kV]) * wInv);
            Texels texel = Bilinear ? sampler.BilinearAt(u, v) : sampler.NearestAt(u, v);
            if (keyed)
                pass &= Alpha(texel) >= 128u;
            packed = ModulatePack565(texel, r, g, b);
        } else {
            packed = Pack565(r, g, b);
        }
        if (All(pass)) {
            Store16(pixels + x, packed);
            if (depthWrite)
                std::memcpy(depth + x, &z, sizeof z);
            continue;
        }
        for (int l = 0; l < count; ++l)
            if (pass[l]) {
                pixels[x + l] = uint16_t(packed[l]);
                if (depthWrite)
                    depth[x + l] = z[l];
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
