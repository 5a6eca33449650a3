// Sub-images: the part of a rectangle that lies on the source is copied row by row at every
// depth, packed depths included wherever their pixels start within a byte; the rest stays 0.
#include "Grafik/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixel x of row y; packed depths hold their pixels most significant bits first.
uint32_t PixelOf(const Image& image, int x, int y)
{
    const int depth = image.GetDepth();
    if (depth >= 8)
        return image.GetPixel(x, y);
    const uint8_t* row = image.GetData() + static_cast<size_t>(y) * image.GetRowSize();
    const int bit = x * depth;
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

void SetPixelOf(Image& image, int x, int y, uint32_t value)
{
    const int depth = image.GetDepth();
    if (depth >= 8) {
        image.SetPixel(x, y, value);
        return;
    }
    uint8_t* row = image.GetData() + static_cast<size_t>(y) * image.GetRowSize();
    const int bit = x * depth, shift = 8 - depth - bit % 8;
    const uint8_t mask = static_cast<uint8_t>(((1u << depth) - 1) << shift);
    row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// Every value a pixel can hold, spread so that neighbours differ.
uint32_t Pattern(int x, int y, int depth)
{
    const uint32_t top = depth >= 24 ? 0xFFFFFFu : (depth == 15 ? 0x7FFFu : (1u << depth) - 1);
    return (static_cast<uint32_t>(x * 5 + y * 3 + 1) * 0x9E3779B1u >> 7) & top;
}

TEST(SubImage, CopiesThePartOnTheSourceAtEveryDepth)
{
    struct tRect4 {
        int x, y, w, h;
    };
    const tRect4 rects[] = {
        {0, 0, 13, 3},   // the whole source
        {3, 1, 6, 2},    // starting inside a byte
        {8, 0, 5, 3},    // starting on a byte, ending inside one
        {5, 0, 1, 1},    // one pixel
        {-3, -1, 9, 3},  // over the top-left corner
        {10, 1, 8, 4},   // past the right and bottom edges
        {-2, 0, 20, 3},  // wider than the source on both sides
    };
    for (int depth : {1, 2, 4, 8, 15, 16, 24, 32}) {
        Image source(13, 3, static_cast<uint8_t>(depth), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 13; ++x)
                SetPixelOf(source, x, y, Pattern(x, y, depth));
        for (const tRect4& r : rects) {
            SCOPED_TRACE(testing::Message()
                         << "depth " << depth << " rect " << r.x << "," << r.y << " " << r.w << "x" << r.h);
            std::unique_ptr<Image> sub(source.GetSubImage(r.x, r.y, r.w, r.h));
            ASSERT_NE(sub, nullptr);
            ASSERT_EQ(sub->GetWidth(), r.w);
            ASSERT_EQ(sub->GetHeight(), r.h);
            ASSERT_EQ(sub->GetDepth(), depth);
            EXPECT_EQ(sub->GetTransparentValue(), 0u);
            for (int j = 0; j < r.h; ++j) {
                for (int i = 0; i < r.w; ++i) {
                    const int sx = r.x + i, sy = r.y + j;
                    const bool inside = sx >= 0 && sx < 13 && sy >= 0 && sy < 3;
                    EXPECT_EQ(PixelOf(*sub, i, j), inside ? Pattern(sx, sy, depth) : 0u) << i << "," << j;
                }
                // The bits after the last pixel of a packed row take nothing from the source.
                if (depth < 8 && (r.w * depth) % 8) {
                    const uint8_t last =
                        sub->GetData()[static_cast<size_t>(j) * sub->GetRowSize() + sub->GetRowSize() - 1];
                    EXPECT_EQ(last & ((1u << (8 - (r.w * depth) % 8)) - 1), 0u) << "row " << j;
                }
            }
        }
    }
}

}  // namespace
