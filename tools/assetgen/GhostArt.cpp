// Ghost skin painters. Horizontal texels are about twice as wide on the model as vertical
// ones (the skin is square, the body is wider round than high), so round eyes are painted as
// tall ellipses.
#include "GhostArt.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace AssetArt {

namespace {

constexpr int32_t N = kSkinSize;
// High on the dome and large, so the play camera, which looks down steeply, sees them.
constexpr float kEyeSpread = 0.078f;  // u distance of each eye from the front
constexpr float kEyeV = 0.3f;
constexpr float kEyeRadiusU = 5.0f, kEyeRadiusV = 9.5f;  // in texels

struct Ellipse {
    float cx, cy, rx, ry;
};

// The part of texel (x, y) inside the ellipse, from 4 x 4 samples.
float Coverage(int32_t x, int32_t y, const Ellipse& e)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float dx = (float(x) + (float(sx) + 0.5f) / 4.0f - e.cx) / e.rx;
            const float dy = (float(y) + (float(sy) + 0.5f) / 4.0f - e.cy) / e.ry;
            inside += dx * dx + dy * dy <= 1.0f ? 1 : 0;
        }
    return float(inside) / 16.0f;
}

Ellipse EyeAt(float side, float scale)
{
    return {N * (0.5f + side * kEyeSpread), N * kEyeV, kEyeRadiusU * scale, kEyeRadiusV * scale};
}

Ellipse PupilIn(const Ellipse& eye)
{
    return {eye.cx, eye.cy + eye.ry * 0.3f, eye.rx * 0.55f, eye.ry * 0.55f};
}

Rgb Unpack(uint32_t p)
{
    return {float(p >> 16 & 0xFF), float(p >> 8 & 0xFF), float(p & 0xFF)};
}
float AlphaOf(uint32_t p)
{
    return float(p >> 24);
}

// Paints colour over the canvas where the ellipse covers it, alpha included.
void FillEllipse(Canvas& c, const Ellipse& e, const Rgb& colour, float alpha = 255.0f)
{
    for (int32_t y = int32_t(e.cy - e.ry) - 1; y <= int32_t(e.cy + e.ry) + 1; ++y)
        for (int32_t x = int32_t(e.cx - e.rx) - 1; x <= int32_t(e.cx + e.rx) + 1; ++x) {
            const float t = Coverage(x, y, e);
            if (t <= 0.0f)
                continue;
            const uint32_t under = c.Get(x, y);
            c.Set(x, y, Pack(Mix(Unpack(under), colour, t), AlphaOf(under) + (alpha - AlphaOf(under)) * t));
        }
}

// Body colour, lighter on the dome, darker toward the hem, with a faint grain.
Canvas PaintBody(const Rgb& body)
{
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y) {
        const float v = (float(y) + 0.5f) / N;
        float shade = 1.12f - 0.3f * v;
        if (v > 0.93f)
            shade *= 0.8f;
        for (int32_t x = 0; x < N; ++x) {
            const float grain = TiledNoise(float(x), float(y), 8, N / 8, 71) - 0.5f;
            c.Set(x, y, Pack(Scale(body, shade + 0.06f * grain)));
        }
    }
    return c;
}

void PaintEyes(Canvas& c)
{
    const Rgb white{248, 248, 255}, pupil{30, 50, 170};
    for (float side : {-1.0f, 1.0f}) {
        const Ellipse eye = EyeAt(side, 1.0f);
        FillEllipse(c, eye, white);
        FillEllipse(c, PupilIn(eye), pupil);
    }
}

}  // namespace

Canvas PaintGhostSkin(const Rgb& body)
{
    Canvas c = PaintBody(body);
    PaintEyes(c);
    return c;
}

Canvas PaintFrightenedSkin()
{
    const Rgb face{255, 206, 170};
    Canvas c = PaintBody({36, 52, 206});
    for (float side : {-1.0f, 1.0f})
        FillEllipse(c, EyeAt(side, 0.6f), face);
    // A zigzag mouth across the front, just under the rim.
    const float left = N * (0.5f - 1.6f * kEyeSpread), right = N * (0.5f + 1.6f * kEyeSpread);
    for (int32_t x = int32_t(left); x <= int32_t(right); ++x) {
        const float phase = std::fmod(float(x) - left, 8.0f) / 8.0f;
        const float zig = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
        FillEllipse(c, {float(x) + 0.5f, N * 0.58f + 6.0f * zig, 1.2f, 2.2f}, face);
    }
    return c;
}

Canvas PaintEatenSkin()
{
    // Transparent texels keep the eye white, so filtering fringes stay light.
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x)
            c.Set(x, y, Pack({248, 248, 255}, 0.0f));
    PaintEyes(c);
    return c;
}

}  // namespace AssetArt
