/*
 * Stands in for a renderer by appending a tRenderCall for each call. Each call carries its
 * arguments split into integers and floats, with the viewport, mode and texture current at that
 * moment. Tests can then filter the list by op name. It also keeps the state that calls set and
 * counts faults: negative sizes, drawing outside BeginScene and EndScene, and text drawn with a
 * font it has already dropped. Vertex buffers are handles to heap integers it owns, and the
 * default font lives until Release or Reset.
 */
#include "support/FakeRenderer.h"

#include "plat/error.h"

#include <algorithm>

FakeRenderer::FakeRenderer()
{
    // The viewport starts at the member width and height; a successful Initialize replaces all
    // three.
    viewport.Width = static_cast<uint32_t>(width);
    viewport.Height = static_cast<uint32_t>(height);
}

FakeRenderer::~FakeRenderer() = default;

// Copies of the matching calls, in recorded order.
std::vector<tRenderCall> FakeRenderer::Calls(const std::string& op) const
{
    std::vector<tRenderCall> found;
    for (const tRenderCall& call : calls)
        if (call.op == op)
            found.push_back(call);
    return found;
}

size_t FakeRenderer::Count(const std::string& op) const
{
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const tRenderCall& call) { return call.op == op; }));
}

std::vector<std::string> FakeRenderer::Ops() const
{
    std::vector<std::string> ops;
    for (const tRenderCall& call : calls)
        ops.push_back(call.op);
    return ops;
}

// Returns the stored call so callers can fill in object, text or section after the common fields.
// Methods that change viewport, texture or mode do so before calling this, so their own call
// already carries the new value.
tRenderCall& FakeRenderer::Record(const char* op, std::vector<int64_t> ints, std::vector<float> floats)
{
    tRenderCall call;
    call.op = op;
    call.ints = std::move(ints);
    call.floats = std::move(floats);
    call.viewport = viewport;
    call.mode = mode;
    call.texture = texture;
    calls.push_back(std::move(call));
    return calls.back();
}

// Faults are counted, not raised. Drawing calls without a size pass 0, 0, so the scene check still
// applies to them.
void FakeRenderer::CheckSize(int w, int h)
{
    if (w < 0 || h < 0)
        ++negativeSizes;
    if (!inScene)
        ++callsOutsideScene;
}

// A font is stale when its address is listed in deletedFonts and it is not the current default
// font.
void FakeRenderer::CheckFont(KFont* font)
{
    if (font && font != defaultFont.get() &&
        std::find(deletedFonts.begin(), deletedFonts.end(), font) != deletedFonts.end())
        ++staleFontUses;
}

void FakeRenderer::DropDefaultFont()
{
    // The address is kept after the font is freed, so later text calls with it are counted by
    // CheckFont.
    if (defaultFont)
        deletedFonts.push_back(defaultFont.get());
    defaultFont.reset();
}

bool FakeRenderer::Initialize(int w, int h, int bits, HWND wnd, int flags, QV::IEnvironment* env)
{
    Record("Initialize", {w, h, bits, flags});
    window = wnd;
    environment = env;
    // A failed Initialize still records the call and keeps window and environment, but leaves the
    // size and viewport as they were.
    if (!initializeResult)
        return false;
    width = w;
    height = h;
    // The viewport is reset whole, so any offset set earlier is dropped.
    viewport = tViewport();
    viewport.Width = static_cast<uint32_t>(w);
    viewport.Height = static_cast<uint32_t>(h);
    return true;
}

void FakeRenderer::Release()
{
    Record("Release");
    DropDefaultFont();
    // Frees every vertex buffer still held, so earlier handles no longer match any entry in
    // buffers.
    buffers.clear();
}

void FakeRenderer::ReleaseAssets()
{
    Record("ReleaseAssets");
}

void FakeRenderer::Reset()
{
    Record("Reset");
    DropDefaultFont();
}

void FakeRenderer::SetTransform(int kind, const matrix4* matrix)
{
    Record("SetTransform", {kind}).object = matrix;
    // Only kinds 0 to 2 are stored; other kinds are recorded and nothing more.
    if (matrix && kind >= 0 && kind < 3)
        transforms[kind] = *matrix;
}

bool FakeRenderer::BeginScene()
{
    Record("BeginScene");
    // inScene follows beginSceneResult, so when BeginScene is made to fail, later draws count as
    // outside the scene.
    inScene = beginSceneResult;
    return beginSceneResult;
}

void FakeRenderer::EndScene()
{
    Record("EndScene");
    inScene = false;
}

void FakeRenderer::Present(int sourceRect, int destRect)
{
    Record("Present", {sourceRect, destRect});
}

void FakeRenderer::ToggleFullscreen()
{
    Record("ToggleFullscreen");
}

void FakeRenderer::SetRenderState(int state, uint32_t value, int index)
{
    Record("SetRenderState", {state, value, index});
    states[state] = value;
}

void FakeRenderer::SetViewport(const tViewport* view)
{
    // A null view records zeros and keeps the old viewport.
    if (view)
        viewport = *view;
    Record("SetViewport", {view ? view->X : 0, view ? view->Y : 0, view ? view->Width : 0, view ? view->Height : 0});
}

tViewport* FakeRenderer::GetViewport(tViewport* out)
{
    if (out)
        *out = viewport;
    return out;
}

void FakeRenderer::Clear(int colour, int depth)
{
    CheckSize(0, 0);
    Record("Clear", {colour, depth});
}

void FakeRenderer::SetTexture(int stage, KTexture* tex)
{
    // Set before recording, so this call's snapshot already shows the new texture.
    texture = tex;
    Record("SetTexture", {stage}).object = tex;
}

void FakeRenderer::SetLight(int index, const tLight* light)
{
    Record("SetLight", {index}).object = light;
    if (light)
        lights[index] = *light;
}

void FakeRenderer::SetMaterial(const tMaterial* newMaterial)
{
    Record("SetMaterial").object = newMaterial;
    if (newMaterial)
        material = *newMaterial;
}

KVertexBuffer* FakeRenderer::CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format)
{
    // Each buffer is its own heap int whose address is the handle, so live handles are distinct.
    // The handle's number is kept as text so tests can match it against later calls.
    buffers.push_back(std::make_unique<int>(0));
    KVertexBuffer* handle = reinterpret_cast<KVertexBuffer*>(buffers.back().get());
    tRenderCall& call = Record("CreateVertexBuffer", {format});
    call.object = mesh;
    call.text = std::to_string(reinterpret_cast<intptr_t>(handle));
    return handle;
}

void FakeRenderer::DestroyVertexBuffer(KVertexBuffer* buffer)
{
    Record("DestroyVertexBuffer").object = buffer;
    // An unknown or already destroyed handle is recorded and otherwise ignored.
    buffers.erase(std::remove_if(buffers.begin(), buffers.end(),
                                 [&](const std::unique_ptr<int>& b) {
                                     return reinterpret_cast<KVertexBuffer*>(b.get()) == buffer;
                                 }),
                  buffers.end());
}

void FakeRenderer::DrawVertexBuffer(KVertexBuffer* buffer, int first, int count)
{
    CheckSize(0, 0);
    Record("DrawVertexBuffer", {first, count}).object = buffer;
}

KFont* FakeRenderer::CreateDefaultFont()
{
    Record("CreateDefaultFont");
    // Only the first call, or the first after the font was dropped, makes a font. Its address is
    // removed from deletedFonts because a new font may reuse a freed address and must not count as
    // stale.
    if (!defaultFont) {
        defaultFont = std::make_unique<FakeFont>();
        deletedFonts.erase(std::remove(deletedFonts.begin(), deletedFonts.end(), defaultFont.get()),
                           deletedFonts.end());
    }
    return defaultFont.get();
}

void FakeRenderer::DrawTextScaled(KFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                                  tColor colour, int flags, int reserved1, int reserved2, float z)
{
    CheckSize(0, 0);
    CheckFont(font);
    tRenderCall& call = Record("DrawTextScaled", {x, y, colour, flags, reserved1, reserved2}, {scaleX, scaleY, z});
    call.object = font;
    // Null text is recorded as an empty string.
    call.text = text ? text : "";
}

void FakeRenderer::DrawText(KFont* font, int x, int y, const char* text, tColor colour, float z)
{
    CheckSize(0, 0);
    CheckFont(font);
    tRenderCall& call = Record("DrawText", {x, y, colour}, {z});
    call.object = font;
    call.text = text ? text : "";
}

void FakeRenderer::Unproject(vector3* point, const tViewport* view, const matrix4*, const matrix4*, const matrix4*)
{
    // Only records the inputs; the point is not changed.
    Record("Unproject", {view ? view->Width : 0, view ? view->Height : 0},
           {point ? point->x : 0.0f, point ? point->y : 0.0f, point ? point->z : 0.0f});
}

void FakeRenderer::DrawLine(const tPoint* from, const tPoint* to, tColor colour, int flags, float z)
{
    CheckSize(0, 0);
    Record("DrawLine", {from ? from->x : 0, from ? from->y : 0, to ? to->x : 0, to ? to->y : 0, colour, flags}, {z});
}

void FakeRenderer::FillRect(int x, int y, int w, int h, tColor topLeft, tColor topRight, tColor bottomLeft,
                            tColor bottomRight, float z)
{
    CheckSize(w, h);
    Record("FillRect", {x, y, w, h, topLeft, topRight, bottomLeft, bottomRight}, {z});
}

void FakeRenderer::DrawQuad(int x, int y, int w, int h, float u0, float v0, float u1, float v1, float u2, float v2,
                            float u3, float v3, tColor colour, int flags, int reserved1, int reserved2, float z)
{
    CheckSize(w, h);
    Record("DrawQuad", {x, y, w, h, colour, flags, reserved1, reserved2}, {u0, v0, u1, v1, u2, v2, u3, v3, z});
}

void FakeRenderer::DrawSection(int x, int y, const tImageSection* section, tColor colour, int w, int h, int flags,
                               float z)
{
    // -1 stands for the section's own size; other negative sizes are faults.
    CheckSize(w == -1 ? 0 : w, h == -1 ? 0 : h);
    tRenderCall& call = Record("DrawSection", {x, y, colour, w, h, flags}, {z});
    call.object = section;
    if (section)
        call.section = *section;
}

void FakeRenderer::DrawBox(const vector3* min, const vector3* max, tColor colour)
{
    CheckSize(0, 0);
    Record("DrawBox", {colour},
           {min ? min->x : 0.0f, min ? min->y : 0.0f, min ? min->z : 0.0f, max ? max->x : 0.0f, max ? max->y : 0.0f,
            max ? max->z : 0.0f});
}

void FakeRenderer::SetRenderMode(int newMode)
{
    mode = newMode;
    Record("SetRenderMode", {newMode});
}

bool FakeRenderer::SaveScreenshot(const char* path)
{
    Record("SaveScreenshot").text = path ? path : "";
    // SetLastError runs when the result is false or an error is set, but the returned value is
    // always screenshotResult.
    if (!screenshotResult || screenshotError)
        SetLastError(screenshotError);
    return screenshotResult;
}
