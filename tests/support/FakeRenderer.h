// A renderer for tests: records every call with its arguments and the viewport, render mode
// and texture current at that moment, and answers from settable values. It draws nothing.
#pragma once

#include "app/KRenderer.h"
#include "support/FakeFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tRenderCall {
    std::string op;                // the operation's name, as in KRenderer ("FillRect")
    std::vector<int64_t> ints;     // integer and colour arguments, in order
    std::vector<float> floats;     // float arguments, in order
    std::string text;              // DrawText, DrawTextScaled, SaveScreenshot
    const void* object = nullptr;  // the font, texture, buffer, light or section passed
    tImageSection section;         // DrawSection: a copy of the section
    tViewport viewport;            // current when the call was made
    int mode = 0;                  // render mode current when the call was made
    KTexture* texture = nullptr;   // texture current when the call was made
};

class FakeRenderer : public KRenderer {
public:
    FakeRenderer();
    ~FakeRenderer() override;

    // Answers.
    int width = 640;
    int height = 480;
    bool initializeResult = true;
    bool beginSceneResult = true;
    bool screenshotResult = true;
    DWORD screenshotError = 0;  // the last error SaveScreenshot leaves (when not 0 or when it fails)

    // What was set.
    HWND window = nullptr;
    QV::IEnvironment* environment = nullptr;
    int mode = MODE_OPAQUE_TEXTURED;
    KTexture* texture = nullptr;
    tViewport viewport;
    tMaterial material;
    std::map<int, uint32_t> states;  // last value per render state
    std::map<int, tLight> lights;
    matrix4 transforms[3];
    // Calls made with a negative width or height (a caller's fault).
    int negativeSizes = 0;

    const std::vector<tRenderCall>& Calls() const { return calls; }
    // The calls of one operation, in order.
    std::vector<tRenderCall> Calls(const std::string& op) const;
    size_t Count(const std::string& op) const;
    // The operation names in order, for comparing whole sequences.
    std::vector<std::string> Ops() const;
    void ClearCalls() { calls.clear(); }
    // Vertex buffers made and not yet destroyed.
    size_t LiveBuffers() const { return buffers.size(); }
    // The font CreateDefaultFont handed out last; Reset and Release delete it.
    FakeFont* DefaultFont() const { return defaultFont.get(); }
    // Text drawn with a default font that a Reset or Release had already deleted.
    int staleFontUses = 0;
    // Draw calls made outside BeginScene and EndScene.
    int callsOutsideScene = 0;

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
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Clear(int colour, int depth) override;
    void SetTexture(int stage, KTexture* texture) override;
    void SetLight(int index, const tLight* light) override;
    void SetMaterial(const tMaterial* material) override;
    KVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) override;
    void DestroyVertexBuffer(KVertexBuffer* buffer) override;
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

private:
    tRenderCall& Record(const char* op, std::vector<int64_t> ints = {}, std::vector<float> floats = {});
    void CheckSize(int w, int h);
    void CheckFont(KFont* font);
    void DropDefaultFont();

    std::vector<tRenderCall> calls;
    std::vector<std::unique_ptr<int>> buffers;
    std::unique_ptr<FakeFont> defaultFont;
    std::vector<const void*> deletedFonts;  // addresses only, never read
    bool inScene = false;
};
