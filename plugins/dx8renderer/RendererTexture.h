// The renderer's texture object: the header the engine reads (format, width, height) first,
// then the texels the rasteriser samples. KTexture pointers handed out point at the header.
#pragma once

#include "app/KRenderer.h"
#include "raster/Rasterizer.h"
#include "raster/Texture.h"
#include "raster/TriangleBuffer.h"

#include <vector>

struct RendererTexture : tTextureHeader {
    Raster::Texture image;
};

// A vertex buffer: the triangles of a mesh, three vertices each, copied out of it.
class KVertexBuffer {
public:
    Raster::TriangleBuffer triangles;
};
