// The copies that work sixteen or thirty-two bytes at a time must give what their definitions
// give pixel by pixel: at every depth they serve, for every width (whole blocks and tails),
// start column and alpha, and for copies within one row where the order of the pixels shows.
#include "Grafik/ContextFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace QV::Graphic;
using namespace contexts;

namespace {

// Random stored values in a one-row context; every fifth value is key when one is given.
std::unique_ptr<ContextDescriptor> RandomRow(int depth, int width, std::mt19937& random, uint32_t key = 0,
                                             bool keyed = false)
{
    auto cd = Make(depth, width, 1);
    std::uniform_int_distribution<uint32_t> value(0, MaxStored(depth));
    for (int x = 0; x < width; ++x)
        cd->PutDirectPixel(x, 0, keyed && x % 5 == 2 ? key : value(random));
    return cd;
}

constexpr int kRow = 48;

// Every width from 1 to 40 at start columns 0, 1 and 3: all block and tail combinations.
void ForEachSpan(const std::function<void(int width, int start)>& check)
{
    for (int width = 1; width <= 40; ++width)
        for (int start : {0, 1, 3})
            check(width, start);
}

}  // namespace

TEST(ContextBlocks, ConstantAlphaAndKeyedAlphaMatchTheDefinition)
{
    std::mt19937 random(34);
    for (int depth : {15, 16, 24, 32})
        for (int alpha : {0, 1, 64, 127, 128, 200, 254, 255})
            ForEachSpan([&](int width, int start) {
                auto source = RandomRow(depth, kRow, random), dest = RandomRow(depth, kRow, random);
                auto d = Snapshot(*dest);
                source->CopyAreaAlpha(start, 0, width, 1, start, 0, alpha, dest.get());
                for (int x = 0; x < kRow; ++x) {
                    bool inside = alpha > 0 && x >= start && x < start + width;
                    uint32_t expected = inside ? BlendStored(depth, source->GetDirectPixel(x, 0), d[x], alpha) : d[x];
                    ASSERT_EQ(dest->GetDirectPixel(x, 0), expected)
                        << depth << "-bit alpha " << alpha << " width " << width << " at " << x;
                }

                if (depth == 24 || alpha == 0)
                    return;
                uint32_t key = 0x1234 & MaxStored(depth);
                auto keyed = RandomRow(depth, kRow, random, key, true), target = RandomRow(depth, kRow, random);
                auto t = Snapshot(*target);
                tColor keyColour = depth == 32 ? key : (depth == 16 ? 0x00102090u : 0x00104020u);
                uint32_t mapped = keyed->MapColor(keyColour);
                for (int x = 2; x < kRow; x += 5)
                    keyed->PutDirectPixel(x, 0, mapped);
                keyed->CopyAreaAlphaKey(start, 0, width, 1, start, 0, alpha, keyColour, target.get());
                for (int x = 0; x < kRow; ++x) {
                    uint32_t s = keyed->GetDirectPixel(x, 0);
                    bool inside = x >= start && x < start + width && s != mapped;
                    ASSERT_EQ(target->GetDirectPixel(x, 0), inside ? BlendStored(depth, s, t[x], alpha) : t[x])
                        << depth << "-bit keyed alpha " << alpha << " width " << width << " at " << x;
                }
            });
}

TEST(ContextBlocks, MasksAlphaMapsAndPerPixelAlphaMatchTheDefinition)
{
    std::mt19937 random(35);
    std::uniform_int_distribution<uint32_t> byte(0, 255);
    for (int depth : {15, 16, 24, 32})
        for (int alpha : {1, 127, 200, 255})
            ForEachSpan([&](int width, int start) {
                auto source = RandomRow(depth, kRow, random), dest = RandomRow(depth, kRow, random),
                     mask = Make(8, kRow, 1);
                for (int x = 0; x < kRow; ++x)
                    mask->PutDirectPixel(x, 0, x % 7 == 0 ? 0 : (x % 7 == 1 ? 255 : byte(random)));
                auto d = Snapshot(*dest);
                source->CopyAreaAlphaMask(start, 0, width, 1, start, 0, alpha, mask.get(), dest.get());
                for (int x = 0; x < kRow; ++x) {
                    uint32_t m = mask->GetDirectPixel(x, 0);
                    bool inside = x >= start && x < start + width && m != 0;
                    uint32_t expected = inside ? MaskBlendStored(depth, source->GetDirectPixel(x, 0), d[x],
                                                                 alpha * m / 255)
                                               : d[x];
                    ASSERT_EQ(dest->GetDirectPixel(x, 0), expected)
                        << depth << "-bit mask, alpha " << alpha << " width " << width << " at " << x;
                }

                // An alpha map's bytes are the alpha of one colour blended in.
                auto target = RandomRow(depth, kRow, random);
                auto t = Snapshot(*target);
                tColor colour = 0x00C08040u + static_cast<tColor>(alpha);
                mask->DrawAlphaMap(start, 0, width, 1, start, 0, colour, target.get());
                for (int x = 0; x < kRow; ++x) {
                    bool inside = x >= start && x < start + width;
                    uint32_t expected = inside ? BlendStored(depth, target->MapColor(colour), t[x],
                                                             mask->GetDirectPixel(x, 0))
                                               : t[x];
                    ASSERT_EQ(target->GetDirectPixel(x, 0), expected)
                        << depth << "-bit alpha map, width " << width << " at " << x;
                }
            });

    // A 32-bit source with alpha over one without: 255 copies the pixel, 0 keeps the
    // destination, others step 1/256ths of the way and leave the fourth byte 0.
    ForEachSpan([&](int width, int start) {
        auto source = std::make_unique<ContextDescriptor>(), dest = RandomRow(32, kRow, random);
        source->CreateData(kRow, 1, A8R8G8B8);
        std::uniform_int_distribution<uint32_t> value;
        for (int x = 0; x < kRow; ++x) {
            uint32_t alpha = x % 6 == 0 ? 0 : (x % 6 == 1 ? 255 : byte(random));
            source->PutDirectPixel(x, 0, (value(random) & 0x00FFFFFFu) | alpha << 24);
        }
        auto d = Snapshot(*dest);
        source->CopyArea(start, 0, width, 1, start, 0, dest.get());
        for (int x = 0; x < kRow; ++x) {
            uint32_t s = source->GetDirectPixel(x, 0), alpha = s >> 24, expected = d[x];
            if (x >= start && x < start + width && alpha == 255) {
                expected = s;
            } else if (x >= start && x < start + width && alpha) {
                expected = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    int32_t o = static_cast<int32_t>((d[x] >> shift) & 0xFF),
                            c = static_cast<int32_t>((s >> shift) & 0xFF);
                    int32_t step = (c - o) * static_cast<int32_t>(alpha);
                    expected |= static_cast<uint32_t>(o + (step >= 0 ? step / 256 : -((-step + 255) / 256))) << shift;
                }
            }
            ASSERT_EQ(dest->GetDirectPixel(x, 0), expected) << "per-pixel alpha, width " << width << " at " << x;
        }
    });
}

TEST(ContextBlocks, MaskBytesOfZeroLeaveTheDestinationWhereverTheyFall)
{
    // Destination pixels with every stored bit set, bit 15 of 15 bits included: a blend writes
    // that bit as 0, so a pixel a zero mask byte should have left shows whether it was
    // rewritten. One zero at each position of the span (or all zero), through blocks and tails;
    // the tinted copy with tint -1 is the same copy.
    for (int depth : {15, 16, 24, 32}) {
        const uint32_t full = depth == 15 ? 0xFFFF : MaxStored(depth);
        for (bool tinted : {false, true})
            ForEachSpan([&](int width, int start) {
                for (int zero = -1; zero < width; ++zero) {
                    auto source = Make(depth, kRow, 1), dest = Make(depth, kRow, 1), mask = Make(8, kRow, 1);
                    for (int x = 0; x < kRow; ++x) {
                        source->PutDirectPixel(x, 0, 0x1F);
                        dest->PutDirectPixel(x, 0, full);
                        mask->PutDirectPixel(x, 0, zero < 0 || x == start + zero ? 0 : 255);
                    }
                    if (tinted)
                        source->CopyAreaAlphaMaskTint(start, 0, width, 1, start, 0, 255, 0xFFFFFFFFu, mask.get(),
                                                      dest.get());
                    else
                        source->CopyAreaAlphaMask(start, 0, width, 1, start, 0, 255, mask.get(), dest.get());
                    for (int x = 0; x < kRow; ++x) {
                        bool drawn = x >= start && x < start + width && mask->GetDirectPixel(x, 0) != 0;
                        ASSERT_EQ(dest->GetDirectPixel(x, 0), drawn ? MaskBlendStored(depth, 0x1F, full, 255) : full)
                            << depth << "-bit, width " << width << " from " << start << ", zero at " << zero
                            << (tinted ? " (tint -1)" : "") << ": pixel " << x;
                    }
                }
            });
    }
}

TEST(ContextBlocks, KeyedAndZoomedCopiesMatchTheDefinition)
{
    std::mt19937 random(36);
    for (int depth : {8, 15, 16, 24, 32})
        ForEachSpan([&](int width, int start) {
            uint32_t key = 0x5A & MaxStored(depth);
            auto source = RandomRow(depth, kRow, random, key, true), dest = RandomRow(depth, kRow, random);
            auto d = Snapshot(*dest);
            tColor keyColour = depth == 8 ? 0 : 0x00102030u;
            uint32_t mapped = source->MapColor(keyColour);
            for (int x = 2; x < kRow; x += 5)
                source->PutDirectPixel(x, 0, mapped);
            source->CopyAreaKey(start, 0, width, 1, start, 0, keyColour, dest.get());
            for (int x = 0; x < kRow; ++x) {
                uint32_t s = source->GetDirectPixel(x, 0);
                bool inside = x >= start && x < start + width && s != mapped;
                ASSERT_EQ(dest->GetDirectPixel(x, 0), inside ? s : d[x])
                    << depth << "-bit key, width " << width << " at " << x;
            }
        });

    // Zoomed copies: every destination pixel samples source column p >> 16, rows likewise,
    // whatever the zoom and wherever the clip cuts.
    for (int depth : {8, 16, 24, 32})
        for (int dw : {7, 20, 33, 64, 80})
            for (int clipLeft : {0, 3}) {
                auto source = Make(depth, 20, 3), dest = Make(depth, 90, 7);
                FillPattern(*source);
                dest->SetClipRect(clipLeft, 0, 89, 6);
                source->CopyAreaZoom(0, 0, 20, 3, 0, 0, dw, 6, dest.get());
                int64_t stepX = static_cast<int64_t>(65536.0 / static_cast<double>(static_cast<float>(dw) / 20.0f));
                int64_t stepY = static_cast<int64_t>(65536.0 / static_cast<double>(6.0f / 3.0f));
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 90; ++x) {
                        int64_t px = x * stepX >> 16, py = y * stepY >> 16;
                        bool drawn = x >= clipLeft && x < dw && y < 6 && px < 20 && py < 3;
                        uint32_t expected = drawn ? source->GetDirectPixel(static_cast<int32_t>(px),
                                                                           static_cast<int32_t>(py))
                                                  : 0;
                        ASSERT_EQ(dest->GetDirectPixel(x, y), expected)
                            << depth << "-bit zoom to " << dw << " at " << x << "," << y;
                    }
            }
}

TEST(ContextBlocks, CopiesWithinOneRowKeepThePixelOrder)
{
    // Moving right by less than a block, a copy reads pixels it has already written: the
    // result is what pixel after pixel gives, block or no block.
    for (int depth : {15, 16, 24, 32})
        for (int shift = 1; shift <= 20; ++shift) {
            auto keyed = Make(depth, 64, 1), blended = Make(depth, 64, 1);
            FillPattern(*keyed);
            FillPattern(*blended);
            // A colour some pixels are stored as, so that the key shows.
            tColor keyColour = depth == 32 ? keyed->GetDirectPixel(9, 0) : 0x00F800F8u;
            uint32_t key = keyed->MapColor(keyColour);
            for (int x = 4; x < 64; x += 6)
                keyed->PutDirectPixel(x, 0, key);
            std::vector<uint32_t> k = Snapshot(*keyed), b = Snapshot(*blended);
            for (int x = 0; x < 40; ++x) {
                if (k[x] != key)
                    k[x + shift] = k[x];
                b[x + shift] = BlendStored(depth, b[x], b[x + shift], 100);
            }
            keyed->CopyAreaKey(0, 0, 40, 1, shift, 0, keyColour, nullptr);
            blended->CopyAreaAlpha(0, 0, 40, 1, shift, 0, 100, nullptr);
            EXPECT_EQ(Snapshot(*keyed), k) << depth << "-bit key, shift " << shift;
            EXPECT_EQ(Snapshot(*blended), b) << depth << "-bit alpha, shift " << shift;
        }
}
