// SoftwareRenderer: the renderer plug-in's KRenderer. It draws into an R5G6B5 frame buffer
// with a depth buffer (raster/), hands finished frames to the window, and makes the asset
// objects for images, sections, fonts and meshes. Textures, vertex buffers and fonts are
// the renderer's; pointers it did not hand out (or has freed) are treated as null.
// On several threads the 3D drawing of a frame is recorded, and worked out and drawn by the
// worker threads before any 2D drawing, screenshot or Present: the pixels are the same.
#pragma once

#include "GlyphFont.h"
#include "RendererAssets.h"
#include "RendererTexture.h"
#include "WindowMode.h"

#include "app/KRenderer.h"
#include "raster/DeferredFrame.h"
#include "raster/FrameBuffer.h"
#include "raster/Painter2D.h"
#include "raster/Rasterizer.h"
#include "raster/WorkerPool.h"

#include <memory>
#include <map>
#include <string>
#include <vector>

class IImageFormatManager;

class SoftwareRenderer : public KRenderer {
public:
    // folder: where the asset project's relative file names start, ending in a separator.
    explicit SoftwareRenderer(std::string folder);
    ~SoftwareRenderer() override;

    // Threads that draw the frame, from the next Initialize on; 0 (the default) takes
    // PIMBLE_RENDER_THREADS or else the machine's cores, at most 8.
    void SetThreadCount(int count) { threadCount = count; }

    bool Initialize(int width, int height, int bitsPerPixel, HWND window, int flags,
                    QV::IEnvironment* environment) override;
    void Release() override;
    void ReleaseAssets() override;
    void Reset() override;

    void SetTransform(int kind, const matrix4* matrix) override;
    bool BeginScene() override;
    void EndScene() override;
    void Present(int sourceRect, int destRect) override;
    void ToggleFullscreen() override;

    void SetRenderState(int state, uint32_t value, int index) override;
    void SetViewport(const tViewport* viewport) override;
    tViewport* GetViewport(tViewport* out) override;
    int GetWidth() override { return frame.Width(); }
    int GetHeight() override { return frame.Height(); }
    void Clear(int colour, int depth) override;

    void SetTexture(int stage, KTexture* texture) override;
    void SetLight(int index, const tLight* light) override;
    void SetMaterial(const tMaterial* material) override;
    KVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) override;
    void DestroyVertexBuffer(KVertexBuffer* buffer) override;
    // first and count in triangles; a count of 0 draws every triangle from first on.
    void DrawVertexBuffer(KVertexBuffer* buffer, int first, int count) override;

    KFont* CreateDefaultFont() override;
    void DrawTextScaled(KFont* font, int x, int y, const char* text, float scaleX, float scaleY, tColor colour,
                        int flags, int reserved1, int reserved2, float z) override;
    void DrawText(KFont* font, int x, int y, const char* text, tColor colour, float z) override;

    void Unproject(vector3* point, const tViewport* viewport, const matrix4* projection, const matrix4* view,
                   const matrix4* world) override;

    void DrawLine(const tPoint* from, const tPoint* to, tColor colour, int flags, float z) override;
    void FillRect(int x, int y, int width, int height, tColor topLeft, tColor topRight, tColor bottomLeft,
                  tColor bottomRight, float z) override;
    void DrawQuad(int x, int y, int width, int height, float u0, float v0, float u1, float v1, float u2, float v2,
                  float u3, float v3, tColor colour, int flags, int reserved1, int reserved2, float z) override;
    void DrawSection(int x, int y, const tImageSection* section, tColor colour, int width, int height, int flags,
                     float z) override;
    void DrawBox(const vector3* min, const vector3* max, tColor colour) override;
    void SetRenderMode(int mode) override;
    bool SaveScreenshot(const char* path) override;

    // For the asset objects: textures through the program's "ImageLoader", fonts from
    // TrueType files, vertex buffers from triangles. Null on failure.
    KTexture* LoadTexture(const std::string& path);
    // A texture of its own holding the rectangle of another, which lies within that one.
    KTexture* CopyTexture(KTexture* source, int x, int y, int width, int height);
    void DestroyTexture(KTexture* texture);
    KFont* LoadFont(const std::string& path, int pixelHeight);
    void DestroyFont(KFont* font);
    KVertexBuffer* CreateVertexBuffer(std::vector<Raster::Vertex> vertices);

    // The drawing so far and the last frame Present handed on (all black before the first).
    // Present swaps the two, so after it the drawing starts on an older frame's pixels.
    const Raster::FrameBuffer& Frame() const
    {
        Flush();
        return frame;
    }
    const std::vector<uint16_t>& PresentedFrame() const { return presented; }
    // The threads drawing since Initialize, and what the 3D drawing did.
    int Threads() const { return workers ? workers->Threads() : 1; }
    Raster::DrawCounts Counts() const
    {
        Flush();
        return rasterizer ? rasterizer->Counts() : Raster::DrawCounts();
    }

private:
    RendererTexture* Texture(KTexture* texture) const;
    Renderer::GlyphFont* Font(KFont* font) const;
    // True while drawing is possible: initialised and inside BeginScene/EndScene.
    bool Drawing() const { return initialized && inScene; }
    void PrepareScissor();
    // Draws what the threads have recorded.
    void Flush() const;
    Raster::RasterState DrawState() const;
    void ReleaseResources();
    // What the program sets back as a new renderer has it: a renderer initialised again
    // starts afresh.
    void ResetSettings();

    std::string folder;
    int threadCount = 0;
    bool initialized = false;
    bool inScene = false;
    HWND window = nullptr;
    Renderer::WindowMode windowMode;
    QV::IEnvironment* services = nullptr;

    Raster::FrameBuffer frame;
    std::unique_ptr<Raster::Rasterizer> rasterizer;
    std::unique_ptr<Raster::WorkerPool> workers;      // with more than one thread
    std::unique_ptr<Raster::DeferredFrame> deferred;  // what they draw
    std::unique_ptr<Raster::Painter2D> painter;
    std::vector<uint16_t> presented;

    // What the program set.
    matrix4 world, view, projection;
    tViewport viewport;
    int mode = MODE_OPAQUE_TEXTURED;
    KTexture* texture = nullptr;
    tMaterial material;
    tLight lights[2];
    bool lightEnabled[2] = {false, false};
    bool depthOff = false;
    bool blend = false;
    bool lightingOff = false;
    bool depthWriteOff = false;
    bool colourKeyed = false;
    tColor colourKey = 0;
    bool bilinearMin = false;
    bool bilinearMag = false;

    // Everything handed out, by the address handed out.
    std::map<const void*, std::unique_ptr<RendererTexture>> textures;
    std::map<const void*, std::unique_ptr<KVertexBuffer>> buffers;
    std::map<const void*, std::unique_ptr<Renderer::GlyphFont>> fonts;         // live across Reset
    std::map<const void*, std::unique_ptr<Renderer::GlyphFont>> defaultFonts;  // until the next Reset
    RendererAssets assets;
};
