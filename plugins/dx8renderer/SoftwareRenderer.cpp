// The renderer plug-in's drawing calls on the software rasteriser.
#include "SoftwareRenderer.h"

#include "FrameOutput.h"
#include "MeshVertices.h"
#include "raster/Unproject.h"

#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"
#include "core/FindService.h"
#include "core/Log.h"

#include "plat/error.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

namespace {
// Relative to the asset folder, so CreateDefaultFont loads folder + this path first and falls back
// to the system copy below.
const char* const kDefaultFontFile = "fonts/DejaVuSans.ttf";
const char* const kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int kDefaultFontHeight = 11;  // the console steps 14 pixels a line
const int kMostThreads = 64;
const int kMostDefaultThreads = 8;

// The processors the calling thread may run on, and so the workers it starts.
int UsableCores()
{
    // A failed affinity query leaves the set unused and falls through to the hardware count, which
    // may be 0. ThreadsFor's max(1, ...) turns that into one thread.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        return CPU_COUNT(&allowed);
    return int(std::thread::hardware_concurrency());  // more processors than the set holds
}

// The count asked for, else PIMBLE_RENDER_THREADS, else the cores the process may use (at
// most 8). A variable that holds no count of 1 to 64 is named, with the count used instead.
int ThreadsFor(int asked)
{
    // An explicit count wins but is capped, so asking for 100 gives 64.
    if (asked > 0)
        return std::min(asked, kMostThreads);
    const char* text = std::getenv("PIMBLE_RENDER_THREADS");
    if (text) {
        char* end = nullptr;
        long n = std::strtol(text, &end, 10);
        // The whole text must be digits in range. "12abc" stops strtol at 'a' and is refused, "0"
        // and "65" fail the range, and an empty value leaves end equal to text.
        if (end != text && *end == '\0' && n >= 1 && n <= kMostThreads)
            return int(n);
    }
    // On a process allowed 16 cores this gives min(16, 8) = 8. The warning below is logged only
    // when a variable was set but refused.
    const int cores = std::max(1, std::min(UsableCores(), kMostDefaultThreads));
    if (text)
        LogWarning("dx8renderer: PIMBLE_RENDER_THREADS=\"%s\" is not a count of 1 to %d; drawing with %d %s", text,
                   kMostThreads, cores, cores == 1 ? "thread" : "threads");
    return cores;
}

// A step of the drawing on several threads. Memory running out there (std::bad_alloc from a
// task) leaves the recording empty: the frame loses the 3D drawing recorded so far, the error
// is logged, and the program goes on; the next frame draws whole.
template <class Step>
void ThreadedStep(const Step& step)
{
    // Any std::exception is caught. Its message is copied here, cut to 127 characters, so the log
    // call runs after the handler has ended.
    char reason[128] = {};
    try {
        step();
        return;
    } catch (const std::exception& failure) {
        std::snprintf(reason, sizeof(reason), "%s", failure.what());
    }
    LogError("dx8renderer: the frame's 3D drawing is lost: %s", reason);
}

// Looks up a handle among the ones handed out and returns the owned object, or null for a null or
// unknown key. Freed handles are erased from the maps, so they read as unknown too.
template <class Map>
typename Map::mapped_type::element_type* Find(const Map& map, const void* key)
{
    auto it = key ? map.find(key) : map.end();
    return it == map.end() ? nullptr : it->second.get();
}

Raster::PixelRect RectOf(const tViewport& v)
{
    // The sums are done in 64 bits and clamped to INT_MAX. X = 100 with Width = 4294967295 gives
    // right = 4294967395, which is clamped to 2147483647 instead of wrapping negative.
    long long right = (long long)v.X + v.Width, bottom = (long long)v.Y + v.Height;
    return Raster::PixelRect{int(std::min<long long>(v.X, 0x7FFFFFFF)), int(std::min<long long>(v.Y, 0x7FFFFFFF)),
                             int(std::min<long long>(right, 0x7FFFFFFF)), int(std::min<long long>(bottom, 0x7FFFFFFF))};
}
}  // namespace

SoftwareRenderer::SoftwareRenderer(std::string assetFolder) : folder(std::move(assetFolder))
{
    // Gives the settings their defaults before any Initialize; Initialize resets them again once
    // the frame has its size.
    ResetSettings();
}

void SoftwareRenderer::ResetSettings()
{
    world.Identity();
    view.Identity();
    projection.Identity();
    viewport = tViewport();
    viewport.Width = uint32_t(frame.Width());
    viewport.Height = uint32_t(frame.Height());
    mode = MODE_OPAQUE_TEXTURED;
    texture = nullptr;
    material = tMaterial();
    for (int i = 0; i < 2; ++i) {
        lights[i] = tLight();
        lightEnabled[i] = false;
    }
    depthOff = blend = lightingOff = depthWriteOff = colourKeyed = false;
    colourKey = 0;
    bilinearMin = bilinearMag = false;
}

// At unload the program's services may be gone: nothing is detached here, only freed.
SoftwareRenderer::~SoftwareRenderer()
{
    assets.Release(nullptr, *this);
}

bool SoftwareRenderer::Initialize(int width, int height, int bitsPerPixel, HWND wnd, int flags,
                                  QV::IEnvironment* environment)
{
    // Releasing first lets a second Initialize start afresh, without the old frame, threads,
    // assets or handles.
    Release();
    // The frame is R5G6B5 whatever depth is asked for; 16 is what the game asks.
    (void)bitsPerPixel;
    if (!frame.Create(width, height)) {
        LogError("dx8renderer: cannot make a %d x %d frame", width, height);
        return false;
    }
    // The frame starts black with every depth at the far value 1.0.
    frame.ClearColour(0);
    frame.ClearDepth(1.0f);
    rasterizer = std::make_unique<Raster::Rasterizer>(frame);
    painter = std::make_unique<Raster::Painter2D>(frame);
    int threads = ThreadsFor(threadCount);
    // The worker pool and the recording exist only together. With one thread, deferred stays null
    // and every 3D call draws at once.
    if (threads > 1) {
        workers = std::make_unique<Raster::WorkerPool>(threads);
        deferred = std::make_unique<Raster::DeferredFrame>(frame, *workers);
    }
    // The presented frame is black until the first Present swaps it with the drawing.
    presented.assign(size_t(width) * size_t(height), 0);
    window = wnd;
    services = environment;
    // Runs after frame.Create so the viewport covers the new width and height.
    ResetSettings();
    initialized = true;
    if (flags & INIT_FULL_SCREEN)
        windowMode.EnterFullScreen(window);
    // Runs last because the asset objects load through LoadTexture, LoadFont and
    // CreateVertexBuffer, which need the services and the frame set above.
    assets.Build(services, *this, folder);
    return true;
}

void SoftwareRenderer::ReleaseResources()
{
    if (deferred)
        deferred->Discard();  // it may read the textures
    // The asset objects go before the maps are cleared, while the textures, fonts and buffers they
    // hold are still known.
    assets.Release(services, *this);
    textures.clear();
    buffers.clear();
    fonts.clear();
    defaultFonts.clear();
    texture = nullptr;
}

void SoftwareRenderer::Release()
{
    ReleaseResources();
    // The recording goes before the pool it uses, and both go before the rasterizer. Rasterizer
    // and painter are bound to the frame, which is then emptied.
    deferred.reset();
    workers.reset();
    rasterizer.reset();
    painter.reset();
    frame.Create(0, 0);
    presented.clear();
    initialized = false;
    inScene = false;
    // Full screen is left while the window is still known.
    windowMode.LeaveFullScreen();
    window = nullptr;
    services = nullptr;
}

void SoftwareRenderer::ReleaseAssets()
{
    // Only the asset objects go. Textures, fonts and buffers made by other calls stay.
    assets.Release(services, *this);
}

void SoftwareRenderer::Reset()
{
    // Handles from CreateDefaultFont become unknown after this, so Font and every text call treat
    // them as null. Fonts from LoadFont stay.
    defaultFonts.clear();
}

void SoftwareRenderer::SetTransform(int kind, const matrix4* matrix)
{
    if (!matrix)
        return;
    // A kind other than these three is ignored.
    if (kind == TRANSFORM_WORLD)
        world = *matrix;
    else if (kind == TRANSFORM_PROJECTION)
        projection = *matrix;
    else if (kind == TRANSFORM_VIEW)
        view = *matrix;
}

bool SoftwareRenderer::BeginScene()
{
    // Fails before Initialize, so no drawing call does anything outside an initialised scene.
    inScene = initialized;
    return inScene;
}

void SoftwareRenderer::EndScene()
{
    inScene = false;
}

void SoftwareRenderer::Present(int, int)
{
    if (!initialized)
        return;
    // Any recorded 3D drawing must land in the frame before its pixels are swapped out.
    Flush();
    frame.SwapColour(presented);
    if (window)
        Renderer::PresentToWindow(window, presented.data(), frame.Width(), frame.Height());
}

void SoftwareRenderer::ToggleFullscreen()
{
    if (initialized && window)
        windowMode.Toggle(window);
}

void SoftwareRenderer::SetRenderState(int state, uint32_t value, int index)
{
    switch (state) {
    // Only the value 1 turns these on; any other value, 2 included, turns them off.
    case RS_DEPTH_OFF: depthOff = value == 1; break;
    case RS_BLEND: blend = value == 1; break;
    case RS_LIGHTING_OFF: lightingOff = value == 1; break;
    case RS_COLOR_KEY:
        // Setting a key always turns keying on. Only ResetSettings turns it off.
        colourKeyed = true;
        colourKey = value;
        break;
    case RS_MIN_FILTER: bilinearMin = value == FILTER_LINEAR; break;
    case RS_MAG_FILTER: bilinearMag = value == FILTER_LINEAR; break;
    case RS_LIGHT_ENABLE:
        // Enabling only ever sets the flag; nothing here clears it but ResetSettings. Indices
        // other than 0 and 1 are ignored.
        if (index >= 0 && index < 2)
            lightEnabled[index] = true;
        break;
    case RS_DEPTH_WRITE:
        // Values other than the two named ones leave the setting as it was.
        if (value == DEPTH_WRITE_OFF)
            depthWriteOff = true;
        else if (value == DEPTH_WRITE_ON)
            depthWriteOff = false;
        break;
    default: break;
    }
}

void SoftwareRenderer::SetViewport(const tViewport* v)
{
    if (v)
        viewport = *v;
}

tViewport* SoftwareRenderer::GetViewport(tViewport* out)
{
    if (out)
        *out = viewport;
    return out;
}

void SoftwareRenderer::Clear(int colour, int depth)
{
    if (!Drawing())
        return;
    // With threads, the clear is recorded in order with the 3D drawing before it, so it wipes only
    // what came earlier in the frame.
    if (deferred) {
        ThreadedStep([&] { deferred->Clear(colour != 0, 0, depth != 0, 1.0f); });
        return;
    }
    if (colour)
        frame.ClearColour(0);
    if (depth)
        frame.ClearDepth(1.0f);
}

void SoftwareRenderer::SetTexture(int stage, KTexture* t)
{
    // Only stage 0 is used. The handle is kept as given and looked up at each draw, so an unknown
    // one draws untextured.
    if (stage == 0)
        texture = t;
}

void SoftwareRenderer::SetLight(int index, const tLight* light)
{
    if (light && index >= 0 && index < 2)
        lights[index] = *light;
}

void SoftwareRenderer::SetMaterial(const tMaterial* m)
{
    if (m)
        material = *m;
}

RendererTexture* SoftwareRenderer::Texture(KTexture* t) const
{
    return Find(textures, t);
}

Renderer::GlyphFont* SoftwareRenderer::Font(KFont* font) const
{
    Renderer::GlyphFont* found = Find(fonts, font);
    return found ? found : Find(defaultFonts, font);
}

KVertexBuffer* SoftwareRenderer::CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t)
{
    if (!mesh)
        return nullptr;
    return CreateVertexBuffer(Renderer::VerticesOfMesh(*mesh));
}

KVertexBuffer* SoftwareRenderer::CreateVertexBuffer(std::vector<Raster::Vertex> vertices)
{
    auto buffer = std::make_unique<KVertexBuffer>();
    buffer->triangles = Raster::TriangleBuffer(std::move(vertices));
    KVertexBuffer* handle = buffer.get();
    buffers[handle] = std::move(buffer);
    return handle;
}

void SoftwareRenderer::DestroyVertexBuffer(KVertexBuffer* buffer)
{
    if (!buffer)
        return;
    Flush();  // what is recorded may read it
    buffers.erase(buffer);
}

Raster::RasterState SoftwareRenderer::DrawState() const
{
    Raster::RasterState s;
    // These three modes always blend, whatever RS_BLEND says.
    bool alphaMode = mode == MODE_ALPHA_TEXTURED || mode == MODE_TRANSLUCENT || mode == MODE_BLEND_TEXTURED;
    s.depthTest = !depthOff;
    // Depth is written only when it is also tested.
    s.depthWrite = !depthOff && !depthWriteOff;
    s.blend = blend || alphaMode;
    s.lighting = !lightingOff;
    s.bilinearMin = bilinearMin;
    s.bilinearMag = bilinearMag;
    s.colourKeyed = colourKeyed;
    s.colourKey = colourKey;
    // Flat mode draws without a texture even if one is set.
    const RendererTexture* t = mode == MODE_FLAT ? nullptr : Texture(texture);
    s.texture = t ? &t->image : nullptr;
    s.ambientReflectance = material.word[1];
    if (blend || mode == MODE_TRANSLUCENT)
        s.surfaceAlpha = int(material.word[0] >> 24);
    for (int i = 0; i < 2; ++i) {
        // Only a directional light that was enabled takes part.
        s.lights[i].enabled = lightEnabled[i] && lights[i].type == LIGHT_DIRECTIONAL;
        s.lights[i].diffuse = lights[i].diffuse;
        s.lights[i].ambient = lights[i].ambient;
        s.lights[i].direction = lights[i].direction;
    }
    return s;
}

void SoftwareRenderer::DrawVertexBuffer(KVertexBuffer* handle, int first, int count)
{
    const KVertexBuffer* buffer = Find(buffers, handle);
    if (!buffer || !Drawing() || first < 0 || count < 0)
        return;
    size_t triangles = buffer->triangles.Triangles();
    // With 10 triangles, first 4 and count 0 draw triangles 4 to 9, and count 3 draws 4 to 6. A
    // first of 12 gives begin = end = 10, which draws nothing.
    size_t begin = std::min(size_t(first), triangles);
    size_t end = count == 0 ? triangles : std::min(triangles, begin + size_t(count));
    rasterizer->SetTransforms(world, view, projection);
    rasterizer->SetViewport(viewport);
    rasterizer->State() = DrawState();
    // With threads, the draw is recorded with copies of the transforms and state, but only when
    // the range is not empty and BeginBuffer accepts the buffer.
    if (!deferred)
        rasterizer->DrawBuffer(buffer->triangles, begin, end);
    else if (begin < end && rasterizer->BeginBuffer(buffer->triangles))
        ThreadedStep([&] { deferred->Draw(*rasterizer, buffer->triangles, begin, end); });
}

void SoftwareRenderer::DrawBox(const vector3* min, const vector3* max, tColor colour)
{
    if (!min || !max || !Drawing())
        return;
    // Lines are drawn at once, so the recorded triangles are drawn first to keep the box on top of
    // them.
    Flush();
    rasterizer->SetTransforms(world, view, projection);
    rasterizer->SetViewport(viewport);
    // Bit 0 of a corner's index picks max x, bit 1 max y and bit 2 max z. Corner 5 (binary 101) is
    // (max x, min y, max z).
    vector3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = vector3((i & 1) ? max->x : min->x, (i & 2) ? max->y : min->y, (i & 4) ? max->z : min->z);
    // Corners differ in one coordinate bit along each edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                rasterizer->DrawLine(c[i], c[i | bit], colour);
}

KTexture* SoftwareRenderer::LoadTexture(const std::string& path)
{
    // A program without an "ImageLoader" service gets no textures.
    IImageFormatManager* loader = QV::FindService<IImageFormatManager>(services, "ImageLoader");
    if (!loader || path.empty())
        return nullptr;
    QV::Graphic::ImageData* image = loader->LoadImageData(path.c_str());
    if (!image)
        return nullptr;
    auto t = std::make_unique<RendererTexture>();
    bool made = t->image.Create(image->GetWidth(), image->GetHeight());
    if (made) {
        // Texels are copied one by one as ARGB from the loaded image, which is freed below whether
        // or not the copy was made.
        for (int y = 0; y < t->image.Height(); ++y)
            for (int x = 0; x < t->image.Width(); ++x)
                t->image.SetTexel(x, y, image->GetPixelARGB(x, y));
        t->format = image->GetFormat();
        t->width = t->image.Width();
        t->height = t->image.Height();
    }
    delete image;
    if (!made)
        return nullptr;
    KTexture* handle = t.get();
    textures[handle] = std::move(t);
    return handle;
}

KTexture* SoftwareRenderer::CopyTexture(KTexture* source, int x, int y, int width, int height)
{
    RendererTexture* from = Texture(source);
    // The bounds are tested as width > Width - x, so x + width cannot overflow. On a 256-wide
    // image, x = 192 allows widths up to 64, and 65 is refused.
    if (!from || x < 0 || y < 0 || width <= 0 || height <= 0 || width > from->image.Width() - x ||
        height > from->image.Height() - y)
        return nullptr;
    auto t = std::make_unique<RendererTexture>();
    if (!t->image.Create(width, height))
        return nullptr;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            t->image.SetTexel(column, row, from->image.Texel(x + column, y + row));
    t->format = from->format;
    t->width = width;
    t->height = height;
    KTexture* handle = t.get();
    textures[handle] = std::move(t);
    return handle;
}

void SoftwareRenderer::DestroyTexture(KTexture* t)
{
    if (!t)
        return;
    // The current texture is forgotten so that later draws don't look up a freed handle.
    if (texture == t)
        texture = nullptr;
    // The recording may still sample this texture, so it is drawn before the texture is erased.
    Flush();  // what is recorded may sample it
    textures.erase(t);
}

KFont* SoftwareRenderer::LoadFont(const std::string& path, int pixelHeight)
{
    auto font = std::make_unique<Renderer::GlyphFont>();
    if (!font->Load(path, pixelHeight))
        return nullptr;
    KFont* handle = font.get();
    fonts[handle] = std::move(font);
    return handle;
}

void SoftwareRenderer::DestroyFont(KFont* font)
{
    // A default font cannot be freed here; only Reset or a release drops those.
    if (font)
        fonts.erase(font);
}

KFont* SoftwareRenderer::CreateDefaultFont()
{
    if (!initialized)
        return nullptr;
    auto font = std::make_unique<Renderer::GlyphFont>();
    // The folder's copy is tried first, then the system one. The log names only the folder's path.
    if (!font->Load(folder + kDefaultFontFile, kDefaultFontHeight) &&
        !font->Load(kSystemFontFile, kDefaultFontHeight)) {
        LogError("dx8renderer: no default font (%s%s)", folder.c_str(), kDefaultFontFile);
        return nullptr;
    }
    KFont* handle = font.get();
    defaultFonts[handle] = std::move(font);
    return handle;
}

void SoftwareRenderer::Flush() const
{
    // Const, but the recording is drawn through pointers it owns. An empty recording costs
    // nothing.
    if (deferred && !deferred->Empty())
        ThreadedStep([this] { deferred->Run(*rasterizer); });
}

// Every 2D call draws at once, over what the threads have drawn.
void SoftwareRenderer::PrepareScissor()
{
    // The recorded 3D drawing lands first, so 2D drawing goes on top of it. The scissor is the
    // viewport clamped by RectOf.
    Flush();
    painter->SetScissor(RectOf(viewport));
}

void SoftwareRenderer::DrawTextScaled(KFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                                      tColor colour, int, int, int, float)
{
    Renderer::GlyphFont* glyphs = Font(font);
    // The flags, the two reserved values and z are not used.
    if (!glyphs || !text || !Drawing())
        return;
    PrepareScissor();
    glyphs->Draw(*painter, x, y, text, colour, scaleX, scaleY);
}

void SoftwareRenderer::DrawText(KFont* font, int x, int y, const char* text, tColor colour, float z)
{
    DrawTextScaled(font, x, y, text, 1.0f, 1.0f, colour, 0, 0, 0, z);
}

void SoftwareRenderer::Unproject(vector3* point, const tViewport* vp, const matrix4* proj, const matrix4* v,
                                 const matrix4* w)
{
    if (point && vp && proj && v && w)
        Raster::Unproject(*point, *vp, *proj, *v, *w);
}

void SoftwareRenderer::DrawLine(const tPoint* from, const tPoint* to, tColor colour, int, float)
{
    if (!from || !to || !Drawing())
        return;
    PrepareScissor();
    painter->DrawLine(from->x, from->y, to->x, to->y, colour);
}

void SoftwareRenderer::FillRect(int x, int y, int width, int height, tColor topLeft, tColor topRight, tColor bottomLeft,
                                tColor bottomRight, float)
{
    if (!Drawing())
        return;
    PrepareScissor();
    // Three zero corners mean one solid colour, so a gradient whose other three corners are all 0
    // draws flat in topLeft.
    if (topRight == 0 && bottomLeft == 0 && bottomRight == 0)
        painter->FillRect(x, y, width, height, topLeft);
    else
        painter->FillRect(x, y, width, height, topLeft, topRight, bottomLeft, bottomRight);
}

void SoftwareRenderer::DrawQuad(int x, int y, int width, int height, float u0, float v0, float u1, float v1, float u2,
                                float v2, float u3, float v3, tColor colour, int, int, int, float)
{
    if (!Drawing())
        return;
    PrepareScissor();
    const RendererTexture* t = mode == MODE_FLAT ? nullptr : Texture(texture);
    Raster::QuadCoords q;
    q.u[0] = u0, q.v[0] = v0, q.u[1] = u1, q.v[1] = v1, q.u[2] = u2, q.v[2] = v2, q.u[3] = u3, q.v[3] = v3;
    // Only the magnification filter setting reaches 2D quads.
    painter->DrawTexturedQuad(x, y, width, height, t ? &t->image : nullptr, q, colour, bilinearMag);
}

void SoftwareRenderer::DrawSection(int x, int y, const tImageSection* section, tColor colour, int width, int height,
                                   int flags, float)
{
    if (!section || !Drawing())
        return;
    // A section whose texture is unknown draws nothing and does not flush the recording.
    const RendererTexture* t = Texture(section->texture);
    if (!t)
        return;
    tImageSection s = *section;
    // -1 keeps the section's own flags, and any other value replaces them.
    if (flags != -1)
        s.flags = flags;
    int w = width == -1 ? s.width : width;
    int h = height == -1 ? s.height : height;
    // The size is the section's own; a quarter turn lies it on its side.
    if (s.flags & 1)
        std::swap(w, h);
    vector2 corners[4];
    s.GetCornerUVs(corners[0], corners[1], corners[2], corners[3]);
    Raster::QuadCoords q;
    for (int i = 0; i < 4; ++i) {
        q.u[i] = corners[i].x;
        q.v[i] = corners[i].y;
    }
    PrepareScissor();
    painter->DrawTexturedQuad(x, y, w, h, &t->image, q, colour, bilinearMag);
}

void SoftwareRenderer::SetRenderMode(int m)
{
    mode = m;
}

bool SoftwareRenderer::SaveScreenshot(const char* path)
{
    if (!initialized) {
        // The screenshot fails with ERROR_NOT_READY before Initialize.
        SetLastError(ERROR_NOT_READY);
        return false;
    }
    Flush();
    // Writes the frame last handed to the window by Present, which is all black before the first
    // Present.
    return Renderer::WriteTgaFile(path, presented, frame.Width(), frame.Height());
}
