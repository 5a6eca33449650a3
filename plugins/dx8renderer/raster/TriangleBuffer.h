// Triangles as the rasteriser draws them from a vertex buffer: three vertices each, with a box
// around each run of consecutive triangles and one around them all, so that what lies outside
// the view is skipped without touching its vertices. A mesh built cell by cell keeps its
// neighbours together, so consecutive triangles make tight boxes.
#pragma once

#include "Pixel.h"

#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Raster {

struct Vertex {
    vector3 position;
    vector3 normal;
    tColor colour = 0xFFFFFFFFu;  // the diffuse reflectance when lit
    float u = 0.0f, v = 0.0f;
};

// An axis-aligned box; an empty one has min above max.
struct Box {
    vector3 min, max;
};

struct TriangleRun {
    size_t first = 0, count = 0;  // in triangles
    Box box;
};

class TriangleBuffer {
public:
    static constexpr size_t kRunLength = 32;  // triangles

    TriangleBuffer() = default;
    explicit TriangleBuffer(std::vector<Vertex> vertices);

    const std::vector<Vertex>& Vertices() const { return vertices; }
    size_t Triangles() const { return vertices.size() / 3; }
    const std::vector<TriangleRun>& Runs() const { return runs; }
    const Box& Bounds() const { return bounds; }

private:
    std::vector<Vertex> vertices;
    std::vector<TriangleRun> runs;
    Box bounds;
};

}  // namespace Raster
