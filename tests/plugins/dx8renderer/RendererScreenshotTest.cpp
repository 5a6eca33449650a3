#include "RendererFixture.h"

#include "Grafik/ImageData.h"

#include <memory>

using RendererScreenshot = RendererFixture;

TEST_F(RendererScreenshot, TheFileHoldsTheLastPresentedFrameAndReadsBack)
{
    Start(5, 3);
    renderer.FillRect(0, 0, 2, 3, 0xFFFF0000u, 0, 0, 0, 0.0f);
    renderer.FillRect(4, 2, 1, 1, 0xFF3366CCu, 0, 0, 0, 0.0f);
    renderer.EndScene();
    renderer.Present(0, 0);
    ASSERT_TRUE(renderer.BeginScene());
    renderer.FillRect(0, 0, 5, 3, 0xFFFFFFFFu, 0, 0, 0, 0.0f);  // not presented yet

    std::string path = files.PathOf("shot1.tga");
    ASSERT_TRUE(renderer.SaveScreenshot(path.c_str()));
    std::unique_ptr<QV::Graphic::ImageData> image(ImageFormatManager::Instance()->LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 5);
    ASSERT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetPixelARGB(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->GetPixelARGB(1, 2), 0xFFFF0000u);
    EXPECT_EQ(image->GetPixelARGB(2, 0), 0xFF000000u);
    // 0x3366CC as R5G6B5 comes back as 0x3165CE.
    EXPECT_EQ(image->GetPixelARGB(4, 2), 0xFF3165CEu);
}

TEST_F(RendererScreenshot, NoFileWithoutAFrameOrAWritablePlace)
{
    EXPECT_FALSE(renderer.SaveScreenshot(files.PathOf("early.tga").c_str()));
    EXPECT_FALSE(files.Exists("early.tga"));
    Start();
    EXPECT_FALSE(renderer.SaveScreenshot(files.PathOf("no/such/folder/shot.tga").c_str()));
    EXPECT_FALSE(renderer.SaveScreenshot(nullptr));
}
