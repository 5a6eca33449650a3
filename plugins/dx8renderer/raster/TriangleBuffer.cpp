// The runs of a triangle buffer and their boxes.
#include "TriangleBuffer.h"

#include <algorithm>
#include <cfloat>

namespace Raster {

namespace {
// A box that no point has extended yet: min starts at FLT_MAX and max at -FLT_MAX, so the first
// Extend sets both to that point.
Box EmptyBox()
{
    return Box{vector3(FLT_MAX, FLT_MAX, FLT_MAX), vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
}

void Extend(Box& box, const vector3& p)
{
    box.min = vector3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
    box.max = vector3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
}
}  // namespace

TriangleBuffer::TriangleBuffer(std::vector<Vertex> v) : vertices(std::move(v)), bounds(EmptyBox())
{
    size_t triangles = Triangles();
    // Each run holds kRunLength triangles and the last one holds the rest, e.g. 70 triangles give
    // runs of 32, 32 and 6. Bounds grows only by each run's corners, and it stays empty when there
    // are no triangles.
    for (size_t first = 0; first < triangles; first += kRunLength) {
        TriangleRun run;
        run.first = first;
        run.count = std::min(kRunLength, triangles - first);
        run.box = EmptyBox();
        for (size_t i = first * 3; i < (first + run.count) * 3; ++i)
            Extend(run.box, vertices[i].position);
        Extend(bounds, run.box.min);
        Extend(bounds, run.box.max);
        runs.push_back(run);
    }
}

}  // namespace Raster
