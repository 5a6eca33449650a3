// KRenderer: the renderer plug-in's interface as the program calls it, and KFont, its fonts.
// The plug-in (dx8renderer) exports GetInterface, which returns its one renderer; the object
// stays the plug-in's. Both sides compile this header, so the numbers below are the single
// definition of what every render state, render mode and material word means.
//
// Coordinates. 3D: row vectors, clip = v x world x view x projection (left-handed, clip z/w in
// 0..1); the viewport maps x = X + (x + 1) / 2 * Width, y = Y + (1 - y) / 2 * Height.
// 2D calls take absolute screen pixels: the viewport clips them and does not move them.
// A viewport of zero area draws nothing.
//
// Render states, SetRenderState(state, value, index):
//   RS_DEPTH_OFF      0   value 0: depth test and depth write on; 1: both off (GUI drawing)
//   RS_BLEND          1   value 1: 3D drawing blends by source alpha; 0: opaque
//   RS_LIGHTING_OFF   2   value 0: 3D drawing is lit; 1: unlit, the colour as it stands
//   RS_ALPHA_OPAQUE   3   value 1 / 0: textures taken as opaque / with their alpha (may be ignored)
//   RS_SRC_BLEND      5   source blend factor (may be ignored)
//   RS_DEST_BLEND     6   destination blend factor (may be ignored)
//   RS_COLOR_KEY     21   texels of this colour (0xAARRGGBB) are transparent in 3D
//   RS_MIN_FILTER    22   value FILTER_LINEAR: bilinear minification; anything else: nearest
//   RS_MAG_FILTER    23   value FILTER_LINEAR: bilinear magnification; anything else: nearest
//   RS_LIGHT_ENABLE  25   light `index` on (the value is not read; callers pass 0 after SetLight)
//   RS_DEPTH_WRITE   30   value DEPTH_WRITE_OFF (30): depth writes off; DEPTH_WRITE_ON (31): on
// Other states are accepted and ignored.
//
// Render modes, SetRenderMode(mode):
//   MODE_OPAQUE_TEXTURED 1  opaque; textured when a texture is set; lit in 3D (the default)
//   MODE_FLAT            2  opaque flat colour, no texture (fills, lines, the editor's box)
//   MODE_ALPHA_TEXTURED  3  texture x colour blended by source alpha (text, sprites, cursor)
//   MODE_TRANSLUCENT     4  blended by the colour's or the material's alpha; textured when set
//   MODE_BLEND_TEXTURED  6  texture x colour blended by source alpha, in 2D and 3D
// Mode 5 is not used; unknown modes draw as mode 1. 2D primitives always blend by the source
// alpha of their colour (opaque colours have alpha 0xFF), whatever the mode.
//
// Material words, tMaterial::word[]:
//   0  its alpha is the surface alpha while blending (RS_BLEND 1 or a translucent mode)
//   1  ambient reflectance: the part of the lights' ambient colours a lit surface takes
//   2  specular colour (may be ignored)
//   3, 4  unused
//   The diffuse reflectance is the vertex colour (white when a mesh carries none).
//
// Lights: tLight with type LIGHT_DIRECTIONAL (3), colours diffuse, specular, ambient, and a
// direction; the other fields are kept and not read.
#pragma once

#include "core/Service.h"
#include "math/Color.h"
#include "math/ImageSection.h"
#include "math/Material.h"
#include "math/Matrix4.h"
#include "math/Point.h"
#include "math/TextureHeader.h"
#include "math/Vector3.h"
#include "math/Viewport.h"

#include "plat/types.h"

#include <cstdint>

namespace Mesh {
class IMesh;
}

// A renderer texture: the engine reads only its header (format, width, height).
typedef tTextureHeader KTexture;

// A vertex buffer made by the renderer from a mesh; opaque to the program. Null is none.
class KVertexBuffer;

struct tLight {
    int32_t type = 0;
    tColor diffuse = 0;
    tColor specular = 0;
    tColor ambient = 0;
    vector3 position;
    vector3 direction;
    float range = 0.0f;
    int32_t reserved[6] = {0, 0, 0, 0, 0, 0};
};

class KFont {
public:
    virtual ~KFont() {}
    // Width in pixels of the text drawn in one line.
    virtual int GetTextWidth(const char* text) = 0;
    // Height in pixels of the text; with null the height of one line.
    virtual int GetTextHeight(const char* text) = 0;
    // Pixels the renderer leaves between two characters.
    virtual int GetCharSpacing() = 0;
};

class KRenderer : public QV::Service::Service {
public:
    enum eRenderState {
        RS_DEPTH_OFF = 0,
        RS_BLEND = 1,
        RS_LIGHTING_OFF = 2,
        RS_ALPHA_OPAQUE = 3,
        RS_SRC_BLEND = 5,
        RS_DEST_BLEND = 6,
        RS_COLOR_KEY = 21,
        RS_MIN_FILTER = 22,
        RS_MAG_FILTER = 23,
        RS_LIGHT_ENABLE = 25,
        RS_DEPTH_WRITE = 30,
    };
    enum { FILTER_LINEAR = 26, DEPTH_WRITE_OFF = 30, DEPTH_WRITE_ON = 31 };
    enum eRenderMode {
        MODE_OPAQUE_TEXTURED = 1,
        MODE_FLAT = 2,
        MODE_ALPHA_TEXTURED = 3,
        MODE_TRANSLUCENT = 4,
        MODE_BLEND_TEXTURED = 6,
    };
    enum eTransform { TRANSFORM_WORLD = 0, TRANSFORM_PROJECTION = 1, TRANSFORM_VIEW = 2 };
    enum { LIGHT_DIRECTIONAL = 3 };
    // The vertex format the level asks for: position, normal, colour, one texture coordinate.
    enum { VERTEX_FORMAT_LEVEL = 0x152 };

    // Initialize's flags: INIT_FULL_SCREEN starts with the window over the whole screen (as
    // ToggleFullscreen makes it); without it the window stays as it is.
    enum { INIT_FULL_SCREEN = 1 };

    // A frame buffer of the size and depth (16: R5G6B5) for the window; the locator gives the
    // program's services ("AssetLoader", "ImageLoader"). False: the renderer cannot be used.
    virtual bool Initialize(int width, int height, int bitsPerPixel, HWND window, int flags,
                            QV::IEnvironment* environment) = 0;
    // Frees everything; called before the library is unloaded.
    virtual void Release() = 0;
    // Detaches and frees the asset objects made at Initialize; once, at shutdown.
    virtual void ReleaseAssets() = 0;
    // After a size change. Fonts from CreateDefaultFont become invalid; textures, vertex
    // buffers and asset fonts stay valid.
    virtual void Reset() = 0;

    virtual void SetTransform(int kind, const matrix4* matrix) = 0;
    // False skips the frame's drawing.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Hands the frame to the window, scaled to its client area with the aspect kept; in a real
    // window it returns when the display has taken the frame, as a page flip would.
    virtual void Present(int sourceRect, int destRect) = 0;
    // The window over the whole screen, or back to its own style and place.
    virtual void ToggleFullscreen() = 0;

    virtual void SetRenderState(int state, uint32_t value, int index) = 0;
    virtual void SetViewport(const tViewport* viewport) = 0;
    // Fills out with the current viewport and returns it.
    virtual tViewport* GetViewport(tViewport* out) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Clears the colour buffer to black and the depth buffer, each when its flag is not 0.
    virtual void Clear(int colour, int depth) = 0;

    virtual void SetTexture(int stage, KTexture* texture) = 0;
    virtual void SetLight(int index, const tLight* light) = 0;
    virtual void SetMaterial(const tMaterial* material) = 0;
    // Copies the mesh's triangles; the mesh may be discarded afterwards. Null on failure.
    virtual KVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) = 0;
    virtual void DestroyVertexBuffer(KVertexBuffer* buffer) = 0;
    // Draws with the current transforms, texture, material, lights and states; null does nothing.
    virtual void DrawVertexBuffer(KVertexBuffer* buffer, int first, int count) = 0;

    // A font of the plug-in, valid until the next Reset or Release.
    virtual KFont* CreateDefaultFont() = 0;
    // Text with (x, y) its top left; a null font draws nothing. Bytes are ISO-8859-1.
    virtual void DrawTextScaled(KFont* font, int x, int y, const char* text, float scaleX, float scaleY, tColor colour,
                                int flags, int reserved1, int reserved2, float z) = 0;
    virtual void DrawText(KFont* font, int x, int y, const char* text, tColor colour, float z) = 0;

    // point in: screen x, y and depth (0 near, 1 far); out: the world point drawn there.
    virtual void Unproject(vector3* point, const tViewport* viewport, const matrix4* projection, const matrix4* view,
                           const matrix4* world) = 0;

    virtual void DrawLine(const tPoint* from, const tPoint* to, tColor colour, int flags, float z) = 0;
    // Corner colours top left, top right, bottom left, bottom right; (c, 0, 0, 0) is a solid fill.
    virtual void FillRect(int x, int y, int width, int height, tColor topLeft, tColor topRight, tColor bottomLeft,
                          tColor bottomRight, float z) = 0;
    // A solid quad of the colour; the eight floats are corner texture coordinates (u, v) of
    // top left, top right, bottom left, bottom right, used when a texture is set.
    virtual void DrawQuad(int x, int y, int width, int height, float u0, float v0, float u1, float v1, float u2,
                          float v2, float u3, float v3, tColor colour, int flags, int reserved1, int reserved2,
                          float z) = 0;
    // The section tinted by colour; -1 for width or height takes the section's own size, -1 for
    // flags the section's own mirror and rotation flags.
    virtual void DrawSection(int x, int y, const tImageSection* section, tColor colour, int width, int height,
                             int flags, float z) = 0;
    // The twelve edges of the box through the current transforms, unlit.
    virtual void DrawBox(const vector3* min, const vector3* max, tColor colour) = 0;
    virtual void SetRenderMode(int mode) = 0;
    // Writes the last presented frame as an uncompressed TGA file; false when it cannot, with
    // the platform's last error saying why (GetLastError). A shot that is saved but whose
    // folder could not be forced to disk leaves ERROR_LOST_WRITEBEHIND_DATA there.
    virtual bool SaveScreenshot(const char* path) = 0;
};

// The one function a renderer plug-in exports.
typedef KRenderer* (*tGetRendererInterface)();
