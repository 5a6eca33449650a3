// Mesa's side of the renderer benchmark: the same frame through OSMesa (llvmpipe) into an
// R5G6B5 buffer, top row first, with our lighting (one-sided, per vertex, the vertex colour
// as diffuse reflectance), filters, depth test and blending. The triangles live in Mesa's
// buffer objects, as ours live in the renderer's vertex buffers.
//
// Mesa fixes its thread count (LP_NUM_THREADS) once per process, when it first starts, so
// MesaProcess draws in a child process of its own for a thread count other than the parent's.
#pragma once

#include "RendererScene.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

class MesaFrame {
public:
    MesaFrame() = default;
    MesaFrame(const MesaFrame&) = delete;
    MesaFrame& operator=(const MesaFrame&) = delete;
    ~MesaFrame()
    {
        if (context)
            OSMesaDestroyContext(context);
    }

    // A context for a frame of the size with the scene's textures and buffers; false when
    // OSMesa cannot make one.
    bool Create(const BenchScene::tScene& scene, int frameWidth, int frameHeight)
    {
        this->scene = &scene;
        width = frameWidth;
        height = frameHeight;
        pixels.assign(size_t(width) * size_t(height), 0);
        context = OSMesaCreateContextExt(OSMESA_RGB_565, 24, 0, 0, nullptr);
        if (!context || !MakeCurrent())
            return false;
        glGenTextures(2, textures);
        Upload(textures[0], scene.atlasWidth, scene.atlasHeight, scene.atlas, GL_LINEAR);
        Upload(textures[1], BenchScene::kGlyph, BenchScene::kGlyph, scene.glyph, GL_NEAREST);
        buffers.resize(1 + scene.units.size());
        glGenBuffers(GLsizei(buffers.size()), buffers.data());
        counts.push_back(Fill(buffers[0], scene.maze));
        for (size_t i = 0; i < scene.units.size(); ++i)
            counts.push_back(Fill(buffers[1 + i], scene.units[i].mesh));
        return true;
    }

    bool MakeCurrent()
    {
        if (!OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_SHORT_5_6_5, width, height))
            return false;
        OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 is the top, as in our frame
        return true;
    }

    // One frame, finished.
    void Draw()
    {
        const BenchScene::tScene& s = *scene;
        glViewport(0, 0, width, height);
        glDisable(GL_DITHER);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        // Clip z from 0..w (ours) to -w..w (GL's); our row-major row-vector matrices are GL's
        // column-major column-vector ones as they stand.
        matrix4 depthFix;
        depthFix.Identity();
        depthFix.At(2, 2) = 2.0f;
        depthFix.At(3, 2) = -1.0f;
        matrix4 projection = BenchScene::Projection(width, height) * depthFix;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(s.view.m);
        // Our light: the lights' ambient times the material's ambient reflectance, plus each
        // light's diffuse times the vertex colour by the cosine, on whichever side it falls.
        float none[4] = {0, 0, 0, 1}, reflect[4];
        ToFloats(BenchScene::kAmbientReflectance, reflect);
        glEnable(GL_LIGHTING);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        for (int i = 0; i < 2; ++i) {
            const tLight& l = s.lights[i];
            float toLight[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f}, d[4], a[4];
            ToFloats(l.diffuse, d);
            ToFloats(l.ambient, a);
            glLightfv(GL_LIGHT0 + i, GL_POSITION, toLight);  // in world space: the view is loaded
            glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, d);
            glLightfv(GL_LIGHT0 + i, GL_AMBIENT, a);
            glLightfv(GL_LIGHT0 + i, GL_SPECULAR, none);
            glEnable(GL_LIGHT0 + i);
        }
        glEnable(GL_NORMALIZE);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, reflect);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        DrawBuffer(0);
        for (size_t i = 0; i < s.units.size(); ++i) {
            const vector3& p = s.units[i].position;
            glPushMatrix();
            glTranslatef(p.x, p.y, p.z);
            DrawBuffer(1 + i);
            glPopMatrix();
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        // The score: blended, no depth, no light, in pixels from the top left.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        for (const BenchScene::tGlyphQuad& q : s.text) {
            float x0 = float(q.x), y0 = float(q.y), x1 = x0 + float(q.width), y1 = y0 + float(q.height);
            glTexCoord2f(0, 0), glVertex2f(x0, y0);
            glTexCoord2f(1, 0), glVertex2f(x1, y0);
            glTexCoord2f(1, 1), glVertex2f(x1, y1);
            glTexCoord2f(0, 1), glVertex2f(x0, y1);
        }
        glEnd();
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glFinish();
    }

    const std::vector<uint16_t>& Pixels() const { return pixels; }

private:
    struct tArrayVertex {
        float position[3], normal[3];
        uint8_t colour[4];
        float uv[2];
    };

    static void ToFloats(tColor c, float* out)
    {
        out[0] = float((c >> 16) & 255) / 255.0f;
        out[1] = float((c >> 8) & 255) / 255.0f;
        out[2] = float(c & 255) / 255.0f;
        out[3] = 1.0f;
    }

    static void Upload(GLuint texture, int width, int height, const std::vector<uint32_t>& texels, GLint filter)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t c : texels)
            bytes.insert(bytes.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

    static GLsizei Fill(GLuint buffer, const std::vector<Raster::Vertex>& triangles)
    {
        std::vector<tArrayVertex> data;
        for (const Raster::Vertex& v : triangles)
            data.push_back(tArrayVertex{{v.position.x, v.position.y, v.position.z},
                                        {v.normal.x, v.normal.y, v.normal.z},
                                        {uint8_t(v.colour >> 16), uint8_t(v.colour >> 8), uint8_t(v.colour), 255},
                                        {v.u, v.v}});
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(tArrayVertex)), data.data(), GL_STATIC_DRAW);
        return GLsizei(data.size());
    }

    void DrawBuffer(size_t i)
    {
        const GLsizei stride = sizeof(tArrayVertex);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(tArrayVertex, position)));
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(tArrayVertex, normal)));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(tArrayVertex, colour)));
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(tArrayVertex, uv)));
        glDrawArrays(GL_TRIANGLES, 0, counts[i]);
    }

    const BenchScene::tScene* scene = nullptr;
    int width = 0, height = 0;
    OSMesaContext context = nullptr;
    std::vector<uint16_t> pixels;
    GLuint textures[2] = {0, 0};
    std::vector<GLuint> buffers;
    std::vector<GLsizei> counts;
};

// Frames of the benchmark's cases drawn by Mesa in a child process started with its own
// thread count; the child times each frame by the wall clock and sends back the seconds, or
// the frame's pixels.
class MesaProcess {
public:
    struct tCase {
        int width, height, mazeWidth, mazeHeight;
        BenchScene::tFrame frame;
    };

    ~MesaProcess() { Stop(); }

    // Must run before this process starts Mesa itself (and before it starts any thread).
    bool Start(int threads, const std::vector<tCase>& cases)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return false;
        child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
            Serve(cases, toChild[0], fromChild[1]);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        requests = toChild[1];
        replies = fromChild[0];
        return true;
    }

    // Seconds the child took for one frame of the case; negative when it failed.
    double DrawFrame(int caseIndex)
    {
        double seconds = -1.0;
        int32_t request[2] = {kDraw, caseIndex};
        if (!Send(request, sizeof request) || !Receive(&seconds, sizeof seconds))
            return -1.0;
        return seconds;
    }

    // The case's last frame, top row first; empty when the child could not send it.
    std::vector<uint16_t> Frame(int caseIndex, size_t pixelCount)
    {
        std::vector<uint16_t> pixels(pixelCount);
        int32_t request[2] = {kPixels, caseIndex};
        if (!Send(request, sizeof request) || !Receive(pixels.data(), pixels.size() * sizeof(uint16_t)))
            pixels.clear();
        return pixels;
    }

    void Stop()
    {
        if (child <= 0)
            return;
        close(requests);
        close(replies);
        waitpid(child, nullptr, 0);
        child = -1;
    }

private:
    enum { kDraw = 1, kPixels = 2 };

    bool Send(const void* data, size_t size) { return child > 0 && write(requests, data, size) == ssize_t(size); }

    bool Receive(void* data, size_t size)
    {
        for (size_t done = 0; done < size;) {
            ssize_t n = read(replies, static_cast<char*>(data) + done, size - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    static void Serve(const std::vector<tCase>& cases, int in, int out)
    {
        std::map<std::pair<int, int>, BenchScene::tScene> scenes;  // the cases share one frame
        std::map<int, std::unique_ptr<MesaFrame>> frames;
        int current = -1;
        int32_t request[2];
        while (read(in, request, sizeof request) == ssize_t(sizeof request)) {
            int index = request[1];
            if (index < 0 || size_t(index) >= cases.size())
                return;
            const tCase& c = cases[size_t(index)];
            std::unique_ptr<MesaFrame>& frame = frames[index];
            if (!frame) {
                auto key = std::make_pair(c.mazeWidth, c.mazeHeight);
                if (!scenes.count(key))
                    scenes[key] = BenchScene::Make(c.mazeWidth, c.mazeHeight, c.frame);
                frame = std::make_unique<MesaFrame>();
                if (!frame->Create(scenes[key], c.width, c.height))
                    return;
                current = index;
            }
            if (current != index && !frame->MakeCurrent())
                return;
            current = index;
            if (request[0] == kDraw) {
                auto start = std::chrono::steady_clock::now();
                frame->Draw();
                double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (write(out, &seconds, sizeof seconds) != ssize_t(sizeof seconds))
                    return;
            } else {
                const std::vector<uint16_t>& pixels = frame->Pixels();
                size_t size = pixels.size() * sizeof(uint16_t);
                if (write(out, pixels.data(), size) != ssize_t(size))
                    return;
            }
        }
    }

    pid_t child = -1;
    int requests = -1, replies = -1;
};
