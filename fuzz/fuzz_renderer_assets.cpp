// Fuzz target: the renderer plug-in's asset paths. The first byte picks the reader: even, the
// rest is OBJ text made into a vertex buffer; odd, it is a TGA file made into a texture. Both
// are then drawn into a small frame, so clipping and sampling see what the readers let through.
#include "MeshVertices.h"
#include "ScratchFile.h"
#include "SoftwareRenderer.h"

#include "Grafik/ImageFormatManager.h"
#include "core/Environment.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static QV::Service::Environment services;
    static SoftwareRenderer renderer("/nonexistent/");
    static bool started = [] {
        services.SetService("ImageLoader", ImageFormatManager::Instance());
        return renderer.Initialize(32, 24, 16, nullptr, 0, &services);
    }();
    if (!started || !renderer.BeginScene())
        return 0;
    matrix4 world, view, projection;
    world.Identity();
    view.LookAtLH(vector3(0, 3, -7), vector3(0, 0, 0), vector3(0, 1, 0));
    projection.PerspectiveFovLH(60.0f, 32.0f / 24.0f, 1.0f, 100.0f);
    renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &world);
    renderer.SetTransform(KRenderer::TRANSFORM_VIEW, &view);
    renderer.SetTransform(KRenderer::TRANSFORM_PROJECTION, &projection);
    renderer.SetRenderState(KRenderer::RS_MIN_FILTER, KRenderer::FILTER_LINEAR, 0);

    if ((data[0] & 1) == 0) {
        std::istringstream text(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        Renderer::ObjMesh mesh;
        std::string error;
        if (Renderer::ReadObjText(text, mesh, error)) {
            KVertexBuffer* buffer = renderer.CreateVertexBuffer(std::move(mesh.vertices));
            renderer.DrawVertexBuffer(buffer, 0, 0);
            renderer.DestroyVertexBuffer(buffer);
        }
    } else {
        static ScratchFile file(".tga");
        if (file.Write(data + 1, size - 1)) {
            KTexture* texture = renderer.LoadTexture(file.Name());
            if (texture) {
                tImageSection section(texture, 0, 0, -1, -1, 0);
                renderer.DrawSection(0, 0, &section, 0xFFFFFFFFu, 40, 30, -1, 0.0f);
                renderer.DestroyTexture(texture);
            }
        }
    }
    renderer.EndScene();
    return 0;
}
