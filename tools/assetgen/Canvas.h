// Canvas: a small RGBA picture the texture painters draw into, with the colour arithmetic they
// share. Pixels are 0xAARRGGBB words, row 0 at the top.
#pragma once

#include <cstdint>
#include <vector>

namespace AssetArt {

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;  // 0..255
};

Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& c, float factor);
// Packs a colour and an alpha (both 0..255, clamped) into 0xAARRGGBB.
uint32_t Pack(const Rgb& c, float alpha = 255.0f);

class Canvas {
public:
    Canvas(int32_t width, int32_t height);

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    // Outside the picture: Get gives 0 and Set does nothing.
    uint32_t Get(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, uint32_t argb);
    // Copies the whole of source with its top left at (x, y).
    void Blit(const Canvas& source, int32_t x, int32_t y);
    const std::vector<uint32_t>& Pixels() const { return pixels; }

private:
    int32_t width, height;
    std::vector<uint32_t> pixels;
};

}  // namespace AssetArt
