// Writing models as OBJ text.
#include "ObjText.h"

#include <cstdio>

namespace AssetArt {

std::string ObjText(const ArtMesh& mesh, const std::string& name)
{
    // The name is inserted verbatim into both the comment line and the object line.
    std::string out = "# " + name + ": z up, front toward +x, vertex colours after the position\n";
    out += "o " + name + "\n";
    // 160 bytes holds any line written here. snprintf truncates a longer line rather than writing
    // past the buffer.
    char text[160];
    for (const MeshVertex& v : mesh.vertices) {
        // Colours (0..1) follow the position on the same v line.
        std::snprintf(text, sizeof(text), "v %.5f %.5f %.5f %.4f %.4f %.4f\n", v.position[0], v.position[1],
                      v.position[2], v.colour[0], v.colour[1], v.colour[2]);
        out += text;
    }
    // vt and vn are written in the same vertex order as v, so one index reaches all three lists.
    for (const MeshVertex& v : mesh.vertices) {
        std::snprintf(text, sizeof(text), "vt %.5f %.5f\n", v.u, 1.0f - v.v);
        out += text;
    }
    for (const MeshVertex& v : mesh.vertices) {
        std::snprintf(text, sizeof(text), "vn %.5f %.5f %.5f\n", v.normal[0], v.normal[1], v.normal[2]);
        out += text;
    }
    for (const auto& t : mesh.triangles) {
        // OBJ indices count from 1, hence the + 1. The triangle's index order, and so its facing,
        // is kept as given.
        std::snprintf(text, sizeof(text), "f %u/%u/%u %u/%u/%u %u/%u/%u\n", t[0] + 1, t[0] + 1, t[0] + 1, t[1] + 1,
                      t[1] + 1, t[1] + 1, t[2] + 1, t[2] + 1, t[2] + 1);
        out += text;
    }
    return out;
}

}  // namespace AssetArt
