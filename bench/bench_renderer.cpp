// Renderer benchmark: one game-like frame at 640x480 (a 20x15 maze of textured, lit tiles and
// blocks, a few round meshes, the score text), drawn by our software rasteriser and by Mesa's
// through OSMesa with the same triangles and states, both on one thread, into R5G6B5 buffers.
#include "RatioReporter.h"
#include "SoftwareRenderer.h"

#include "Grafik/ImageFormatManager.h"
#include "core/Environment.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const int kWidth = 640, kHeight = 480;
const int kAtlas = 64;

struct Scene {
    std::vector<Raster::Vertex> triangles;  // the maze and the meshes, lit and textured
    std::vector<uint32_t> atlas;            // kAtlas x kAtlas, 0xAARRGGBB
    matrix4 view, projection;
    tLight lights[2];
};

void Quad(std::vector<Raster::Vertex>& out, vector3 a, vector3 b, vector3 c, vector3 d, float u0, float v0)
{
    vector3 n = (b - a).Cross(c - a).Normalized();
    const float s = 0.5f;
    Raster::Vertex q[4];
    vector3 p[4] = {a, b, c, d};
    float uv[4][2] = {{u0, v0}, {u0 + s, v0}, {u0, v0 + s}, {u0 + s, v0 + s}};
    for (int i = 0; i < 4; ++i) {
        q[i].position = p[i];
        q[i].normal = n;
        q[i].u = uv[i][0];
        q[i].v = uv[i][1];
    }
    for (int i : {0, 1, 2, 2, 1, 3})
        out.push_back(q[i]);
}

void Sphere(std::vector<Raster::Vertex>& out, vector3 centre, float radius, tColor colour)
{
    const int rings = 8, segments = 12;
    auto at = [&](int r, int s) {
        float t = float(M_PI) * r / rings, f = 2.0f * float(M_PI) * s / segments;
        Raster::Vertex v;
        v.normal = vector3(std::sin(t) * std::cos(f), std::sin(t) * std::sin(f), std::cos(t));
        v.position = centre + v.normal * radius;
        v.colour = colour;
        v.u = v.v = 0.75f;
        return v;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Raster::Vertex a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            for (const Raster::Vertex& v : {a, b, c, c, b, d})
                out.push_back(v);
        }
}

Scene MakeScene()
{
    Scene scene;
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x)
            scene.atlas.push_back(((x / 8 + y / 8) & 1) ? 0xFF8C6A3Cu : 0xFF5A8C3Cu);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) {
            bool block = (x % 4 == 0 && y % 2 == 0) || (y % 6 == 0 && x % 3 != 1);
            float z = block ? 1.0f : 0.0f, u = block ? 0.5f : 0.0f;
            float x0 = float(x) - 10.0f, y0 = float(y) - 7.5f, x1 = x0 + 1.0f, y1 = y0 + 1.0f;
            Quad(scene.triangles, vector3(x0, y0, z), vector3(x1, y0, z), vector3(x0, y1, z), vector3(x1, y1, z), u, 0);
            if (block) {
                Quad(scene.triangles, vector3(x0, y1, 1), vector3(x1, y1, 1), vector3(x0, y1, 0), vector3(x1, y1, 0), 0, 0.5f);
                Quad(scene.triangles, vector3(x1, y0, 1), vector3(x0, y0, 1), vector3(x1, y0, 0), vector3(x0, y0, 0), 0, 0.5f);
                Quad(scene.triangles, vector3(x0, y0, 1), vector3(x0, y1, 1), vector3(x0, y0, 0), vector3(x0, y1, 0), 0, 0.5f);
                Quad(scene.triangles, vector3(x1, y1, 1), vector3(x1, y0, 1), vector3(x1, y1, 0), vector3(x1, y0, 0), 0, 0.5f);
            }
        }
    Sphere(scene.triangles, vector3(0.5f, 0.5f, 0.5f), 0.4f, 0xFFFFE040u);
    for (int i = 0; i < 4; ++i)
        Sphere(scene.triangles, vector3(-6.5f + 4.0f * float(i), 2.5f, 0.5f), 0.4f, 0xFFE04040u + 0x30u * unsigned(i));
    scene.view.LookAtLH(vector3(0, 9, 11), vector3(0, 0, 0), vector3(0, -11, 9));
    scene.projection.PerspectiveFovLH(60.0f, float(kWidth) / float(kHeight), 1.0f, 100.0f);
    scene.lights[0].type = scene.lights[1].type = KRenderer::LIGHT_DIRECTIONAL;
    scene.lights[0].diffuse = 0xFFCCCCCCu;
    scene.lights[0].ambient = 0xFF333333u;
    scene.lights[0].direction = vector3(0.5f, -0.5f, -0.5f);
    scene.lights[1].diffuse = 0xFF808080u;
    scene.lights[1].ambient = 0xFF212121u;
    scene.lights[1].direction = vector3(-0.5f, 0.5f, -0.5f);
    return scene;
}

const Scene& TheScene()
{
    static Scene scene = MakeScene();
    return scene;
}

void Ours(benchmark::State& state)
{
    const Scene& scene = TheScene();
    std::string folder = "/tmp/qvbench-renderer-" + std::to_string(getpid()) + "/";
    QV::Service::Environment services;
    services.SetService("ImageLoader", ImageFormatManager::Instance());
    SoftwareRenderer renderer(folder);
    if (!renderer.Initialize(kWidth, kHeight, 16, nullptr, 0, &services)) {
        state.SkipWithError("no renderer");
        return;
    }
    KVertexBuffer* buffer = renderer.CreateVertexBuffer(scene.triangles);
    KFont* font = renderer.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 28);
    // The atlas as a texture of the renderer, through a file as the assets come.
    std::string atlasFile = folder + "atlas.tga";
    mkdir(folder.c_str(), 0700);
    FILE* file = std::fopen(atlasFile.c_str(), "wb");
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kAtlas, 0, kAtlas, 0, 32, 0x28};
    std::fwrite(header, 1, 18, file);
    for (uint32_t c : scene.atlas)
        std::fwrite(&c, 4, 1, file);  // little-endian BGRA
    std::fclose(file);
    KTexture* atlas = renderer.LoadTexture(atlasFile);
    std::remove(atlasFile.c_str());
    rmdir(folder.c_str());

    matrix4 identity;
    identity.Identity();
    tMaterial material;
    material.word[1] = 0xFF808080u;
    for (auto _ : state) {
        renderer.BeginScene();
        renderer.Clear(1, 1);
        renderer.SetRenderState(KRenderer::RS_DEPTH_OFF, 0, 0);
        renderer.SetRenderState(KRenderer::RS_MIN_FILTER, KRenderer::FILTER_LINEAR, 0);
        renderer.SetRenderState(KRenderer::RS_MAG_FILTER, KRenderer::FILTER_LINEAR, 0);
        for (int i = 0; i < 2; ++i) {
            renderer.SetLight(i, &scene.lights[i]);
            renderer.SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, i);
        }
        renderer.SetMaterial(&material);
        renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
        renderer.SetTransform(KRenderer::TRANSFORM_VIEW, &scene.view);
        renderer.SetTransform(KRenderer::TRANSFORM_PROJECTION, &scene.projection);
        renderer.SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
        renderer.SetTexture(0, atlas);
        renderer.DrawVertexBuffer(buffer, 0, 0);
        renderer.SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
        renderer.DrawText(font, 2, 2, "SCORE 1250", 0xFFFFFFFFu, 0.0f);
        renderer.EndScene();
        benchmark::DoNotOptimize(renderer.Frame().Pixels());
    }
    renderer.Release();
}

void Mesa(benchmark::State& state)
{
    const Scene& scene = TheScene();
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGB_565, 24, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_SHORT_5_6_5, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    // Arrays of the same triangles: position, normal, colour, texture coordinate.
    std::vector<float> positions, normals, uvs;
    std::vector<uint8_t> colours;
    for (const Raster::Vertex& v : scene.triangles) {
        positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
        normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.u, v.v});
        colours.insert(colours.end(), {uint8_t(v.colour >> 16), uint8_t(v.colour >> 8), uint8_t(v.colour), 255});
    }
    std::vector<uint8_t> atlasBytes;
    for (uint32_t c : scene.atlas)
        atlasBytes.insert(atlasBytes.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
    GLuint textures[2];
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlas, kAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlasBytes.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The score text: ten glyph-sized blended quads of a coverage texture.
    std::vector<uint8_t> glyph(32 * 32 * 4, 255);
    for (size_t i = 3; i < glyph.size(); i += 4)
        glyph[i] = uint8_t((i / 4) * 7);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, glyph.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Clip z from 0..w (ours) to -w..w (GL's); our row-major row-vector matrices are GL's
    // column-major column-vector ones as they stand.
    matrix4 depthFix;
    depthFix.Identity();
    depthFix.At(2, 2) = 2.0f;
    depthFix.At(3, 2) = -1.0f;
    matrix4 projection = scene.projection * depthFix;
    float ambient[4] = {0, 0, 0, 1}, reflect[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(scene.view.m);
        glEnable(GL_LIGHTING);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        for (int i = 0; i < 2; ++i) {
            const tLight& l = scene.lights[i];
            float toLight[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
            float d[4] = {((l.diffuse >> 16) & 255) / 255.0f, ((l.diffuse >> 8) & 255) / 255.0f, (l.diffuse & 255) / 255.0f, 1};
            float a[4] = {((l.ambient >> 16) & 255) / 255.0f, ((l.ambient >> 8) & 255) / 255.0f, (l.ambient & 255) / 255.0f, 1};
            glLightfv(GL_LIGHT0 + i, GL_POSITION, toLight);
            glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, d);
            glLightfv(GL_LIGHT0 + i, GL_AMBIENT, a);
            glEnable(GL_LIGHT0 + i);
        }
        glEnable(GL_NORMALIZE);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, reflect);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
        glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(scene.triangles.size()));
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);

        // 2D text: blended, no depth, no light.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glBegin(GL_QUADS);
        for (int i = 0; i < 10; ++i) {
            float x = 2.0f + 20.0f * float(i), y = 2.0f;
            glTexCoord2f(0, 0), glVertex2f(x, y);
            glTexCoord2f(1, 0), glVertex2f(x + 18, y);
            glTexCoord2f(1, 1), glVertex2f(x + 18, y + 26);
            glTexCoord2f(0, 1), glVertex2f(x, y + 26);
        }
        glEnd();
        glDisable(GL_BLEND);
        glFinish();
        benchmark::DoNotOptimize(pixels.data());
    }
    glDeleteTextures(2, textures);
    OSMesaDestroyContext(context);
}
}  // namespace

int main(int argc, char** argv)
{
    // Mesa's rasteriser on this one thread, as ours runs.
    setenv("LP_NUM_THREADS", "0", 1);  // 0: rasterised in the calling thread
    std::printf("frame: %zu triangles at %dx%d\n", TheScene().triangles.size() / 3, kWidth, kHeight);
    benchmark::RegisterBenchmark("game frame/ours", Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("game frame/OSMesa", Mesa)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"game frame/ours", "game frame/OSMesa"}});
    benchmark::Shutdown();
    return 0;
}
