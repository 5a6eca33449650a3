// Tile face painters. Every face is drawn at about its own size on a 640x480 screen, so detail
// stays low-contrast and the tile grid shows as a soft edge line.
#include "TileArt.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace AssetArt {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t N = kFaceSize;

// 1 on the outermost ring of the face, falling to 0 `width` pixels in.
float EdgeWeight(int32_t x, int32_t y, int32_t width)
{
    const int32_t d = std::min(std::min(x, y), std::min(N - 1 - x, N - 1 - y));
    return d >= width ? 0.0f : 1.0f - static_cast<float>(d) / static_cast<float>(width);
}

// Fine grain and a slow wash, both in -0.5..0.5.
float Grain(int32_t x, int32_t y, uint32_t seed)
{
    return TiledNoise(float(x), float(y), 4, N / 4, seed) - 0.5f;
}
float Wash(int32_t x, int32_t y, uint32_t seed)
{
    return TiledNoise(float(x), float(y), 16, N / 16, seed) - 0.5f;
}

// A floor: base colour, grain and wash, a darker seam round the edge.
Canvas PaintFloor(const Rgb& base, const Rgb& seam, uint32_t seed)
{
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            Rgb colour = Scale(base, 1.0f + 0.16f * Grain(x, y, seed) + 0.14f * Wash(x, y, seed + 1));
            colour = Mix(colour, seam, 0.85f * EdgeWeight(x, y, 2));
            c.Set(x, y, Pack(colour));
        }
    return c;
}

}  // namespace

Canvas PaintEarth()
{
    return PaintFloor({34, 40, 64}, {16, 18, 30}, 11);
}

Canvas PaintGhostEarth()
{
    // The ghost house: a plum floor with faint diagonal stripes.
    Canvas c = PaintFloor({62, 34, 72}, {26, 14, 32}, 23);
    for (int32_t y = 2; y < N - 2; ++y)
        for (int32_t x = 2; x < N - 2; ++x)
            if (((x + y) / 8) % 2 == 0) {
                uint32_t p = c.Get(x, y);
                Rgb colour{float(p >> 16 & 0xFF), float(p >> 8 & 0xFF), float(p & 0xFF)};
                c.Set(x, y, Pack(Scale(colour, 1.12f)));
            }
    return c;
}

Canvas PaintBrick()
{
    // Four courses of two bricks, every other course shifted by half a brick. Green, so that
    // no ghost, least of all the frightened blue one, melts into a wall.
    const Rgb mortar{20, 44, 30};
    const Rgb brick{44, 148, 92};
    const int32_t courseHeight = N / 4, brickWidth = N / 2, joint = 2;
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y) {
        const int32_t course = y / courseHeight, inCourseY = y % courseHeight;
        for (int32_t x = 0; x < N; ++x) {
            const int32_t shifted = (x + (course % 2) * brickWidth / 2) % N;
            const int32_t index = shifted / brickWidth, inBrickX = shifted % brickWidth;
            Rgb colour;
            if (inCourseY < joint || inBrickX < joint) {
                colour = Scale(mortar, 1.0f + 0.3f * Grain(x, y, 31));
            } else {
                const float tone = 0.88f + 0.24f * HashUnit(index, course, 37);
                colour = Scale(brick, tone + 0.12f * Grain(x, y, 41) + 0.08f * Wash(x, y, 43));
                if (inCourseY == joint)  // light catches the top of each brick
                    colour = Mix(colour, {180, 240, 200}, 0.35f);
                else if (inCourseY == courseHeight - 1)
                    colour = Scale(colour, 0.78f);
            }
            c.Set(x, y, Pack(colour));
        }
    }
    return c;
}

Canvas PaintGlass()
{
    // Pale cyan with diagonal glints and a firmer frame. Translucent tiles are drawn at half
    // the texture's alpha, so the pane stays fairly solid here.
    const Rgb pane{120, 200, 228};
    const Rgb glint{220, 248, 255};
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            const int32_t diagonal = (x + y) % N;
            const bool streak = (diagonal >= 10 && diagonal < 14) || (diagonal >= 20 && diagonal < 22);
            float alpha = 176.0f + 24.0f * Wash(x, y, 51);
            Rgb colour = pane;
            if (streak) {
                colour = Mix(colour, glint, 0.6f);
                alpha = 235.0f;
            }
            const float frame = EdgeWeight(x, y, 3);
            colour = Mix(colour, glint, 0.7f * frame);
            alpha += (250.0f - alpha) * frame;
            c.Set(x, y, Pack(colour, alpha));
        }
    return c;
}

Canvas PaintWater()
{
    // Deep blue with rolling crests; the wave counts divide the face so it tiles.
    const Rgb deep{30, 104, 196};
    const Rgb crest{140, 206, 250};
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            const float u = 2.0f * kPi * float(x) / N, v = 2.0f * kPi * float(y) / N;
            const float wave = std::sin(3.0f * v + 1.2f * std::sin(2.0f * u)) * 0.5f + 0.5f;
            const float ripple = std::sin(2.0f * u + 5.0f * v) * 0.5f + 0.5f;
            float light = std::pow(wave, 6.0f) * 0.75f + 0.15f * ripple + 0.2f * Wash(x, y, 61);
            light = std::clamp(light, 0.0f, 1.0f);
            c.Set(x, y, Pack(Mix(deep, crest, light), 196.0f + 56.0f * light));
        }
    return c;
}

}  // namespace AssetArt
