// The built plug-in as the program loads it: GetInterface, Initialize, drawing and Present
// to a window, which scales the frame to the client area.
#include "app/KRenderer.h"
#include "app/PluginInterface.h"
#include "core/Environment.h"
#include "support/RecordingWindow.h"

#include "plat/library.h"
#include "plat/testhooks_window.h"
#include "plat/window.h"

#include <gtest/gtest.h>

#include <string>

// A failed load leaves object null, and problem explains why.
TEST(RendererPlugin, LoadsDrawsAndPresentsScaledToTheClientArea)
{
    tPlugin<KRenderer> plugin = LoadPlugin<KRenderer>((std::string(QV_PROGRAM_DIR) + "/dx8renderer.dll").c_str());
    KRenderer* renderer = plugin.object;
    ASSERT_NE(renderer, nullptr) << plugin.problem;

    MessageRecorder recorder;
    // The client area of 8 by 4 is twice the 4 by 2 frame, so Present should turn each frame pixel
    // into a 2 by 2 block.
    HWND window = recorder.Create("renderer", WS_POPUP | WS_VISIBLE, 0, 0, 8, 4);
    ASSERT_NE(window, nullptr);
    QV::Service::Environment services;
    ASSERT_TRUE(renderer->Initialize(4, 2, 16, window, 0, &services));
    EXPECT_EQ(renderer->GetWidth(), 4);
    EXPECT_EQ(renderer->GetHeight(), 2);
    tViewport full;
    renderer->GetViewport(&full);
    EXPECT_EQ(full.Width, 4u);
    EXPECT_EQ(full.Height, 2u);

    ASSERT_TRUE(renderer->BeginScene());
    renderer->Clear(1, 1);
    // Red covers frame columns 0 to 1 on both rows, so window x 0 to 3 and y 0 to 3; blue covers
    // columns 2 to 3 on row 0, so window x 4 to 7 and y 0 to 1.
    renderer->FillRect(0, 0, 2, 2, 0xFFFF0000u, 0, 0, 0, 0.0f);
    renderer->FillRect(2, 0, 2, 1, 0xFF0000FFu, 0, 0, 0, 0.0f);
    renderer->EndScene();
    renderer->Present(0, 0);

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::test::PresentedFrame(window, &pixels, &width, &height));
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 4);
    // Presented pixels come back as 0xRRGGBB with no alpha.
    EXPECT_EQ(plat::test::PresentedPixel(window, 0, 0), 0xFF0000u);
    EXPECT_EQ(plat::test::PresentedPixel(window, 3, 3), 0xFF0000u);
    EXPECT_EQ(plat::test::PresentedPixel(window, 4, 0), 0x0000FFu);
    EXPECT_EQ(plat::test::PresentedPixel(window, 7, 1), 0x0000FFu);
    // Window (7,2) maps to frame (3,1), which no rect covers, so it keeps the cleared black.
    EXPECT_EQ(plat::test::PresentedPixel(window, 7, 2), 0x000000u);

    renderer->Release();
    // The renderer is released before its library is unloaded, because its code lives in that
    // library.
    FreeLibrary(plugin.library);
}
