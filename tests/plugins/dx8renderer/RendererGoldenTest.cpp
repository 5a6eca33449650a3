// Small scenes drawn headless and compared with the images in golden/, channel by channel
// within a small tolerance. scripts/update-renderer-goldens draws them anew on purpose.
#include "GoldenScenes.h"

#include "Grafik/ImageData.h"

#include <cstdlib>
#include <memory>

namespace {
const int kTolerance = 8;  // per channel, out of 255

std::string GoldenPath(const std::string& name)
{
    return std::string(QV_SOURCE_DIR) + "/tests/plugins/dx8renderer/golden/" + name + ".tga";
}
}  // namespace

class RendererGolden : public GoldenScenes {
protected:
    void SetUp() override { Start(kWidth, kHeight); }

    // Compares the frame with the golden image, or writes it when asked to.
    void Check(const std::string& name)
    {
        renderer.EndScene();
        std::string path = GoldenPath(name);
        if (std::getenv("QV_UPDATE_GOLDENS")) {
            renderer.Present(0, 0);  // the screenshot is of the presented frame
            ASSERT_TRUE(renderer.SaveScreenshot(path.c_str())) << path;
            return;
        }
        std::unique_ptr<QV::Graphic::ImageData> golden(ImageFormatManager::Instance()->LoadImageData(path.c_str()));
        ASSERT_NE(golden, nullptr) << path << " is missing: run scripts/update-renderer-goldens";
        ASSERT_EQ(golden->GetWidth(), kWidth);
        ASSERT_EQ(golden->GetHeight(), kHeight);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                tColor want = golden->GetPixelARGB(x, y), got = Pixel(x, y);
                for (int shift = 0; shift < 24; shift += 8) {
                    int d = int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF);
                    if (std::abs(d) > kTolerance) {
                        if (wrong++ == 0)
                            first = std::to_string(x) + "," + std::to_string(y);
                        break;
                    }
                }
            }
        EXPECT_EQ(wrong, 0) << name << ": pixels off, the first at " << first;
    }
};

TEST_F(RendererGolden, LitTexturedCube)
{
    LitTexturedCube();
    Check("lit_cube");
}

TEST_F(RendererGolden, TranslucentPassOverAnOpaqueFloor)
{
    TranslucentPassOverAnOpaqueFloor();
    Check("translucent_floor");
}

TEST_F(RendererGolden, CrossingTrianglesByDepth)
{
    CrossingTrianglesByDepth();
    Check("crossing_triangles");
}

TEST_F(RendererGolden, TextInTheGuiAndDisplayFonts)
{
    TextInTheGuiAndDisplayFonts();
    Check("text");
}

TEST_F(RendererGolden, GuiFrameClippedByAViewport)
{
    GuiFrameClippedByAViewport();
    Check("gui_frame");
}
