/*
 * Helpers behind the renderer test fixture: a writer for 32-bit TGA files, textures built through
 * such files, a camera setup and pixel readback. MakeTexture writes its file into the fixture's
 * temporary folder and hands that path to the renderer's LoadTexture. Pixel widens one 16-bit
 * frame value to 0xAARRGGBB, and Mask builds on Pixel.
 */
#include "RendererFixture.h"

#include "raster/Pixel.h"

#include <cstdio>

void WriteTestTga(const std::string& path, int width, int height, const std::vector<uint32_t>& texels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // An ASSERT failing here returns only from WriteTestTga, not from the calling test.
    ASSERT_NE(file, nullptr) << path;
    // Image type 2 is uncompressed true colour, and width and height are stored low byte first in
    // two bytes each, so a width of 300 gives 0x2C, 0x01 and sizes above 65535 wrap.
    unsigned char header[18] = {0,
                                0,
                                2,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                (unsigned char)width,
                                (unsigned char)(width >> 8),
                                (unsigned char)height,
                                (unsigned char)(height >> 8),
                                32,
                                0x28};  // 8 alpha bits, top-down
    std::fwrite(header, 1, sizeof header, file);
    for (uint32_t c : texels) {
        // The texel is written low byte first, so 0xFF102030 becomes 30 20 10 FF, which is blue,
        // green, red, alpha as TGA stores it.
        unsigned char bgra[4] = {(unsigned char)c, (unsigned char)(c >> 8), (unsigned char)(c >> 16),
                                 (unsigned char)(c >> 24)};
        std::fwrite(bgra, 1, 4, file);
    }
    std::fclose(file);
}

KTexture* RendererFixture::MakeTexture(int width, int height, const std::vector<uint32_t>& texels)
{
    // The counter is shared by every fixture in the process, so each texture gets its own file:
    // texture1.tga, texture2.tga and so on.
    static int serial = 0;
    std::string path = files.PathOf("texture" + std::to_string(++serial) + ".tga");
    WriteTestTga(path, width, height, texels);
    return renderer.LoadTexture(path);
}

void RendererFixture::LookAt(const vector3& eye, const vector3& up)
{
    matrix4 identity, view, projection;
    identity.Identity();
    view.LookAtLH(eye, vector3(0, 0, 0), up);
    // The aspect comes from the frame, so the default 8 by 6 frame gives 1.333.
    projection.PerspectiveFovLH(60.0f, float(renderer.GetWidth()) / float(renderer.GetHeight()), 1.0f, 100.0f);
    renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
    renderer.SetTransform(KRenderer::TRANSFORM_VIEW, &view);
    renderer.SetTransform(KRenderer::TRANSFORM_PROJECTION, &projection);
}

tColor RendererFixture::Pixel(int x, int y) const
{
    // The 565 round trip drops low bits, so an exact comparison holds only for colours such as
    // 0xFFFF0000 that survive it.
    return Raster::ToArgb(Raster::Unpack565(renderer.Frame().Pixel(x, y)));
}

std::string RendererFixture::Mask(tColor background) const
{
    std::string mask;
    for (int y = 0; y < renderer.Frame().Height(); ++y) {
        for (int x = 0; x < renderer.Frame().Width(); ++x)
            mask += Pixel(x, y) == background ? '.' : '#';
        mask += '\n';
    }
    return mask;
}
