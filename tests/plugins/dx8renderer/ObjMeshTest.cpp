/*
 * Checks the OBJ reader from both ends: ReadObjText on text held in memory, and ReadObjFile on
 * files written into a temporary folder, including the material file that a model names. Each text
 * case is read into a fresh ObjMesh. It is judged by its vertex count and by the first vertex's
 * colour, normal and texture v, while the file cases are also judged by the mesh bounds. The last
 * test puts pipes and folders where model, material and font files belong. It runs every load in a
 * child through RunInChild with its own alarm and compares the small result code each child
 * returns.
 */
#include "GlyphFont.h"
#include "MeshVertices.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

using Renderer::ObjMesh;

TEST(RendererObjMesh, TextBecomesTrianglesWithColoursNormalsAndCoordinates)
{
    // One row per input. The expected vertex count doubles as the verdict: a row with zero must
    // make ReadObjText return false, and its other fields are then never checked.
    struct Case {
        const char* name;
        const char* text;
        size_t vertices;  // 0: refused
        tColor colour;    // of the first vertex
        vector3 normal;   // of the first vertex
        float v;          // texture v of the first vertex
    } cases[] = {
        {"coloured triangle", "v 0 0 0 1 0 0\nv 1 0 0 1 0 0\nv 0 1 0 1 0 0\nf 1 2 3\n", 3, 0xFFFF0000u,
         vector3(0, 0, 1), 0.0f},
        {"white without colours", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 3, 0xFFFFFFFFu, vector3(0, 0, 1), 0.0f},
        {"given normal, v counted downwards", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0.25\nvn 0 -1 0\nf 1/1/1 2/1/1 3/1/1\n",
         3, 0xFFFFFFFFu, vector3(0, -1, 0), 0.75f},
        {"quad fanned into two", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", 6, 0xFFFFFFFFu, vector3(0, 0, 1),
         0.0f},
        {"relative indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 3, 0xFFFFFFFFu, vector3(0, 0, 1), 0.0f},
        {"a face past the vertices is dropped", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\nf 1 2 3\n", 3, 0xFFFFFFFFu,
         vector3(0, 0, 1), 0.0f},
        {"only bad faces", "v 0 0 0\nf 1 2 3\n", 0, 0, vector3(), 0.0f},
        {"lines and points only", "v 0 0 0\nv 1 0 0\nl 1 2\np 1\n", 0, 0, vector3(), 0.0f},
        {"empty", "", 0, 0, vector3(), 0.0f},
    };
    // Worked rows: the quad expects 6 vertices because its four corners fan into two triangles of
    // three. The vt row gives 0.25 and expects v 0.75, that is 1 - 0.25. The indices -3 -2 -1
    // count back from the end of the three vertices read so far.
    for (const Case& c : cases) {
        // A new stream, mesh and error string for every row, so nothing read for one case carries
        // into the next.
        std::istringstream text(c.text);
        ObjMesh mesh;
        std::string error;
        bool read = Renderer::ReadObjText(text, mesh, error);
        // The assertion ends the whole test at the first row whose verdict differs, and prints the
        // reader's own error text beside the case name.
        ASSERT_EQ(read, c.vertices != 0) << c.name << ": " << error;
        if (!read)
            continue;
        // Asserted rather than expected, so that a short mesh stops here before vertices[0] is
        // read.
        ASSERT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.vertices[0].colour, c.colour) << c.name;
        EXPECT_FLOAT_EQ(mesh.vertices[0].normal.x, c.normal.x) << c.name;
        EXPECT_FLOAT_EQ(mesh.vertices[0].normal.y, c.normal.y) << c.name;
        EXPECT_FLOAT_EQ(mesh.vertices[0].normal.z, c.normal.z) << c.name;
        EXPECT_FLOAT_EQ(mesh.vertices[0].v, c.v) << c.name;
    }
}

TEST(RendererObjMesh, FilesTakeTheirMaterialColours)
{
    TempFolder files;
    files.Write("m/ghost.mtl", "newmtl skin\nKd 0 1 0\n");
    // The first vertex names white, but the face uses material skin, whose Kd 0 1 0 is expected to
    // win (0xFF00FF00). The mtllib name is found beside the obj in folder m.
    files.Write("m/ghost.obj", "mtllib ghost.mtl\nv -1 0 2 1 1 1\nv 1 0 0\nv 0 3 0\nusemtl skin\nf 1 2 3\n");
    ObjMesh mesh;
    std::string error;
    ASSERT_TRUE(Renderer::ReadObjFile(files.PathOf("m/ghost.obj"), mesh, error)) << error;
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[0].colour, 0xFF00FF00u);
    // The bounds cover all three vertices: min x -1 and max z 2 come from the first vertex, max y
    // 3 from the third.
    EXPECT_FLOAT_EQ(mesh.bounds.min.x, -1.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.max.y, 3.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.max.z, 2.0f);
    // A file that does not exist gives false, even into a mesh that already holds the model read
    // above.
    EXPECT_FALSE(Renderer::ReadObjFile(files.PathOf("m/none.obj"), mesh, error));
}

// The font and model libraries open their files with a blocking open: a named pipe in a file's
// place would hold start-up for ever. Such files are refused at once, as folders are; a material
// file that is a pipe is left out as a missing one is. Each load runs in a child that an alarm
// ends, so a load that waits fails the test instead of holding it.
TEST(RendererFiles, WhatIsNoRegularFileInPlaceOfAModelOrAFontIsRefusedAtOnce)
{
    TempFolder files;
    // Its vertices are green and its material file is a pipe. LOADED_GREEN therefore shows that
    // the pipe was passed over and the vertices kept their own colours.
    files.Write("m/skin.obj", "mtllib piped.mtl\nv 0 0 0 0 1 0\nv 1 0 0 0 1 0\nv 0 1 0 0 1 0\nusemtl skin\nf 1 2 3\n");
    // Nothing ever writes to these pipes, so a blocking open on any of them would wait without
    // end.
    ASSERT_EQ(mkfifo(files.PathOf("m/piped.mtl").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(files.PathOf("m/piped.obj").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(files.PathOf("m/piped.ttf").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(files.PathOf("m/folder.obj").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(files.PathOf("m/folder.ttf").c_str(), 0700), 0);

    const unsigned guardSeconds = 20;
    // Distinct non-zero codes, so the parent can tell a refusal from a load and from any other
    // outcome.
    enum { REFUSED = 1, LOADED_GREEN = 2, OTHER = 3 };
    auto model = [&](const char* name) {
        return RunInChild([&] {
            alarm(guardSeconds);
            Renderer::ObjMesh mesh;
            std::string error;
            if (!Renderer::ReadObjFile(files.PathOf(name), mesh, error))
                return error == "cannot open the file" ? int(REFUSED) : int(OTHER);
            return mesh.vertices.size() == 3 && mesh.vertices[0].colour == 0xFF00FF00u ? int(LOADED_GREEN) : int(OTHER);
        });
    };
    auto font = [&](const char* name) {
        return RunInChild([&] {
            alarm(guardSeconds);
            Renderer::GlyphFont glyphs;
            // Any font that loads at all counts as OTHER, since every file offered here should be
            // refused.
            return glyphs.Load(files.PathOf(name), 13) ? int(OTHER) : int(REFUSED);
        });
    };
    EXPECT_EQ(model("m/piped.obj"), REFUSED) << "-1: the load waited on the pipe";
    EXPECT_EQ(model("m/folder.obj"), REFUSED);
    EXPECT_EQ(model("m/skin.obj"), LOADED_GREEN) << "its pipe of a material file left out, the model's own colours";
    EXPECT_EQ(font("m/piped.ttf"), REFUSED) << "-1: the load waited on the pipe";
    EXPECT_EQ(font("m/folder.ttf"), REFUSED);
}
