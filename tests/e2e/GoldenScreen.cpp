/*
 * Shrinks a screenshot to the means of its 4 x 4 blocks, then compares it with the stored golden
 * image, or writes it as the new golden when QV_UPDATE_GOLDENS is set. The comparison counts the
 * blocks in which any colour channel differs by more than the tolerance and reports the screen
 * position of the first one.
 */
#include "e2e/GoldenScreen.h"

#include "Grafik/ImageFormatManager.h"
#include "Grafik/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The side of a block in screenshot pixels; each golden pixel is the mean of 16 screenshot pixels.
const int kBlock = 4;
// A block passes while every channel is within 8 of the golden value.
const int kTolerance = 8;  // per channel, out of 255

std::unique_ptr<QV::Graphic::ImageData> Reduced(const QV::Graphic::ImageData& shot)
{
    auto image = std::make_unique<QV::Graphic::ImageData>();
    // Integer division drops leftover edge pixels: a 642-pixel width gives 160 blocks, and its
    // last 2 columns are ignored.
    int w = shot.GetWidth() / kBlock, h = shot.GetHeight() / kBlock;
    image->CreateData(w, h, QV::Graphic::R8G8B8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < kBlock; ++dy)
                    for (int dx = 0; dx < kBlock; ++dx)
                        sum += (shot.GetPixelARGB(x * kBlock + dx, y * kBlock + dy) >> (8 * channel)) & 0xFF;
                // The mean is truncated: a sum of 1000 over 16 pixels stores 62.
                image->GetPixelAddress(x, y)[channel] = uint8_t(sum / (kBlock * kBlock));
            }
    return image;
}

}  // namespace

void ExpectMatchesGolden(const QV::Graphic::ImageData& shot, const char* name)
{
    std::unique_ptr<QV::Graphic::ImageData> reduced = Reduced(shot);
    std::string path = std::string(QV_SOURCE_DIR) + "/tests/e2e/golden/" + name + ".tga";
    // Any value, even an empty one, selects writing; the image is then saved and nothing is
    // compared.
    if (std::getenv("QV_UPDATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(ImageFormatManager::Instance()->SaveImageData(path.c_str(), reduced.get())) << path;
        return;
    }
    std::unique_ptr<QV::Graphic::ImageData> golden(ImageFormatManager::Instance()->LoadImageData(path.c_str()));
    // The ASSERT returns from this function, so no comparison runs without a golden of the same
    // size.
    ASSERT_NE(nullptr, golden) << path << " is missing: run with QV_UPDATE_GOLDENS=1";
    ASSERT_EQ(golden->GetWidth(), reduced->GetWidth());
    ASSERT_EQ(golden->GetHeight(), reduced->GetHeight());
    int wrong = 0;
    std::string first;
    for (int y = 0; y < golden->GetHeight(); ++y)
        for (int x = 0; x < golden->GetWidth(); ++x) {
            tColor want = golden->GetPixelARGB(x, y), got = reduced->GetPixelARGB(x, y);
            // Only the colour bytes at shifts 0, 8 and 16 are compared; the break counts a block
            // once even when several of its channels differ.
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) > kTolerance) {
                    if (wrong++ == 0)
                        first = std::to_string(x * kBlock) + "," + std::to_string(y * kBlock);
                    break;
                }
        }
    EXPECT_EQ(wrong, 0) << name << ": blocks off, the first at " << first;
}
