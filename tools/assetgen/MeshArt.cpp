// Models built as surfaces of revolution round the z axis. Azimuth 0 is +x (the front) and
// lies at u = 0.5; the seam at the back carries its vertices twice so u can wrap.
#include "MeshArt.h"

#include <cmath>
#include <functional>

namespace AssetArt {

namespace {

constexpr float kPi = 3.14159265f;

// The vertex of ring `ring` at azimuth `azimuth` (radians) and horizontal coordinate u.
using RingPoint = std::function<MeshVertex(int ring, float azimuth, float u)>;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Appends the triangle, turned so that it faces the way its vertex normals point; a
// triangle without area (at a pole) is left out.
void AddTriangle(ArtMesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    const float* pa = mesh.vertices[a].position;
    const float* pb = mesh.vertices[b].position;
    const float* pc = mesh.vertices[c].position;
    const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    if (Dot(n, n) < 1e-14f)
        return;
    float outward[3];
    for (int i = 0; i < 3; ++i)
        outward[i] = mesh.vertices[a].normal[i] + mesh.vertices[b].normal[i] + mesh.vertices[c].normal[i];
    if (Dot(n, outward) >= 0.0f)
        mesh.triangles.push_back({a, b, c});
    else
        mesh.triangles.push_back({a, c, b});
}

void AddRevolution(ArtMesh& mesh, int rings, int slices, const RingPoint& point)
{
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int ring = 0; ring < rings; ++ring)
        for (int column = 0; column <= slices; ++column) {
            const float u = float(column) / float(slices);
            mesh.vertices.push_back(point(ring, 2.0f * kPi * (u - 0.5f), u));
        }
    const uint32_t stride = static_cast<uint32_t>(slices + 1);
    for (int ring = 0; ring + 1 < rings; ++ring)
        for (int column = 0; column < slices; ++column) {
            const uint32_t a = first + uint32_t(ring) * stride + uint32_t(column);
            const uint32_t b = a + 1, c = a + stride, d = c + 1;
            AddTriangle(mesh, a, b, c);
            AddTriangle(mesh, c, b, d);
        }
}

void SetColour(MeshVertex& v, const float colour[3])
{
    for (int i = 0; i < 3; ++i)
        v.colour[i] = colour[i];
}

void AddSphere(ArtMesh& mesh, const float centre[3], float radius, const float colour[3], int rings, int slices)
{
    AddRevolution(mesh, rings + 1, slices, [&](int ring, float azimuth, float u) {
        const float polar = kPi * float(ring) / float(rings);
        MeshVertex v;
        v.normal[0] = std::sin(polar) * std::cos(azimuth);
        v.normal[1] = std::sin(polar) * std::sin(azimuth);
        v.normal[2] = std::cos(polar);
        for (int i = 0; i < 3; ++i)
            v.position[i] = centre[i] + radius * v.normal[i];
        v.u = u;
        v.v = polar / kPi;
        SetColour(v, colour);
        return v;
    });
}

void Normalise(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

}  // namespace

ArtMesh MakeBall(float radius, const float colour[3])
{
    ArtMesh mesh;
    const float centre[3] = {0, 0, 0};
    AddSphere(mesh, centre, radius, colour, radius < 0.1f ? 6 : 10, radius < 0.1f ? 10 : 16);
    return mesh;
}

ArtMesh MakePimbly()
{
    const float body = 0.34f;
    const float yellow[3] = {1.0f, 0.84f, 0.12f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const float black[3] = {0.06f, 0.06f, 0.1f};
    ArtMesh mesh;
    const float centre[3] = {0, 0, 0};
    AddSphere(mesh, centre, body, yellow, 14, 24);

    // The play camera looks from (0, 3, 7) relative to the player.
    float toCamera[3] = {0.0f, 3.0f, 7.0f};
    Normalise(toCamera);
    for (float side : {-1.0f, 1.0f}) {
        float direction[3] = {side * 0.36f, 0.5f, 0.82f};
        Normalise(direction);
        float eye[3], pupil[3];
        for (int i = 0; i < 3; ++i) {
            eye[i] = direction[i] * (body - 0.045f);
            pupil[i] = eye[i] + toCamera[i] * 0.07f;
        }
        AddSphere(mesh, eye, 0.1f, white, 6, 10);
        AddSphere(mesh, pupil, 0.05f, black, 5, 8);
    }
    // A smile of small dark beads on the side the camera sees, below the eyes.
    const int beads = 15;
    for (int i = 0; i < beads; ++i) {
        const float t = float(i) / float(beads - 1) * 2.0f - 1.0f;  // -1 .. 1 across the mouth
        float direction[3] = {t * 0.36f, 0.8f, 0.4f - 0.14f * (1.0f - t * t)};
        Normalise(direction);
        float bead[3];
        for (int k = 0; k < 3; ++k)
            bead[k] = direction[k] * body;
        AddSphere(mesh, bead, 0.024f, black, 4, 6);
    }
    return mesh;
}

ArtMesh MakeGhost()
{
    const float radius = 0.33f;  // dome and skirt
    const float rim = 0.0f;      // where the dome meets the skirt
    const float hemTop = -0.28f, hemDepth = 0.07f;
    const int domeRings = 9, waves = 8;
    const float skirt[] = {-0.12f, -0.22f};  // rings between rim and hem
    const int rings = domeRings + 2 + 1;

    ArtMesh mesh;
    AddRevolution(mesh, rings, 32, [&](int ring, float azimuth, float u) {
        MeshVertex v;
        v.u = u;
        float z, r, nz;
        if (ring < domeRings) {
            const float polar = 0.5f * kPi * float(ring) / float(domeRings - 1);
            r = radius * std::sin(polar);
            z = rim + radius * std::cos(polar);
            nz = std::cos(polar);
            v.v = 0.5f * polar / (0.5f * kPi);
        } else {
            const int step = ring - domeRings;
            z = step < 2 ? skirt[step] : hemTop - hemDepth * (0.5f + 0.5f * std::cos(float(waves) * azimuth));
            r = radius;
            nz = 0.0f;
            v.v = 0.5f + 0.5f * (rim - z) / (rim - hemTop + hemDepth);
        }
        const float horizontal = std::sqrt(1.0f - nz * nz);
        v.position[0] = r * std::cos(azimuth);
        v.position[1] = r * std::sin(azimuth);
        v.position[2] = z;
        v.normal[0] = horizontal * std::cos(azimuth);
        v.normal[1] = horizontal * std::sin(azimuth);
        v.normal[2] = nz;
        return v;
    });
    return mesh;
}

}  // namespace AssetArt
