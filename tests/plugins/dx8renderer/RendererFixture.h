// Test fixture for the renderer plug-in's KRenderer: a small frame, a locator with the
// image loader (and an asset loader when a test adds one), files in a temporary folder, and
// helpers that read pixels back as 0xAARRGGBB and as masks.
#pragma once

#include "SoftwareRenderer.h"

#include "Grafik/ImageFormatManager.h"
#include "core/Environment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A system font the tests can rely on (package fonts-dejavu-core).
inline const char* TestFontFile()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Writes an uncompressed 32-bit TGA (top-down rows) of the 0xAARRGGBB texels.
void WriteTestTga(const std::string& path, int width, int height, const std::vector<uint32_t>& texels);

class RendererFixture : public testing::Test {
protected:
    RendererFixture() : renderer(files.Folder() + "/")
    {
        services.SetService("ImageLoader", ImageFormatManager::Instance());
    }
    ~RendererFixture() override { renderer.Release(); }

    // Initialised at the size and inside a scene, drawing on that many threads (0: as the
    // environment or the machine says).
    void Start(int width = 8, int height = 6, int threads = 0)
    {
        renderer.SetThreadCount(threads);
        ASSERT_TRUE(renderer.Initialize(width, height, 16, nullptr, 0, &services));
        ASSERT_TRUE(renderer.BeginScene());
    }
    // The play state's projection (60 degrees, near 1, far 100, the frame's aspect) with the
    // view from the eye to the origin and the identity world.
    void LookAt(const vector3& eye, const vector3& up);
    // A texture of the renderer made from the texels (through a TGA file and the image loader).
    KTexture* MakeTexture(int width, int height, const std::vector<uint32_t>& texels);

    // The frame's pixel as an opaque 0xFFRRGGBB.
    tColor Pixel(int x, int y) const;
    // One text row per frame row: '#' where the pixel is not the background.
    std::string Mask(tColor background = 0xFF000000u) const;

    TempFolder files;
    QV::Service::Environment services;
    SoftwareRenderer renderer;
};
