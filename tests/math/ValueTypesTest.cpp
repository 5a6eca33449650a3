/*
 * Checks the plain value records of the math layer. It checks the fixed byte offsets of the
 * records handed to the renderer and the edge arithmetic of tRect. It checks the default contents
 * of viewport, material, mesh face, player and matrix. It checks how tImageSection turns a pixel
 * rectangle into texture coordinates and orders its corners under mirror and rotation flags. Each
 * test builds values directly and compares fields, so a changed default or a reordered member
 * shows up here.
 */
#include "math/ImageSection.h"
#include "math/Material.h"
#include "math/Matrix4.h"
#include "math/MeshFace.h"
#include "math/Player.h"
#include "math/Rect.h"
#include "math/Viewport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

TEST(ValueTypes, RecordsThatCrossToTheRendererKeepTheirLayout)
{
    // These offsets are byte positions that the renderer side reads, so adding, resizing or
    // reordering a member before any of these fields fails here.
    EXPECT_EQ(offsetof(tViewport, MinZ), 16u);
    EXPECT_EQ(offsetof(tMeshFace, indices), 36u);
    // cornerWordsA, cornerWordsB and faceWord sit 12 bytes apart. The u and v float arrays are
    // also 12 bytes apart, which is three floats each.
    EXPECT_EQ(offsetof(tMeshFace, cornerWordsA), 48u);
    EXPECT_EQ(offsetof(tMeshFace, cornerWordsB), 60u);
    EXPECT_EQ(offsetof(tMeshFace, faceWord), 72u);
    EXPECT_EQ(offsetof(tMeshFace, u), 76u);
    EXPECT_EQ(offsetof(tMeshFace, v), 88u);
    EXPECT_EQ(offsetof(tTextureHeader, format), 4u);
    EXPECT_EQ(offsetof(tTextureHeader, width), 24u);
    EXPECT_EQ(offsetof(tTextureHeader, height), 28u);
}

TEST(ValueTypes, RectangleEdgesAndOffsets)
{
    // The constructor takes left, top, width and height, so right = 10 + 30 = 40 and bottom = 20 +
    // 40 = 60.
    tRect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.right, 40);
    EXPECT_EQ(rect.bottom, 60);
    EXPECT_EQ(rect.Width(), 30);
    EXPECT_EQ(rect.Height(), 40);
    // SetWidth moves only the right edge: 10 + 5 = 15, and left stays at 10.
    rect.SetWidth(5);
    EXPECT_EQ(rect.right, 15);
    EXPECT_EQ(rect.left, 10);

    tRect moved(10, 20, 30, 40);
    // Offset shifts both corners by (-3, 4): left 10-3=7, top 20+4=24, right 40-3=37, bottom
    // 60+4=64. The size stays (30, 40).
    moved.Offset(tPoint(-3, 4));
    EXPECT_EQ(moved.left, 7);
    EXPECT_EQ(moved.top, 24);
    EXPECT_EQ(moved.right, 37);
    EXPECT_EQ(moved.bottom, 64);
    EXPECT_EQ(moved.Size(), tPoint(30, 40));
    EXPECT_EQ(moved.Position(), tPoint(7, 24));

    // Right and bottom are one past the covered area; inverted rectangles stay as given.
    EXPECT_TRUE(moved.Contains(7, 24));
    // x 37 is the right edge and y 64 the bottom edge, so both points fall just outside.
    EXPECT_FALSE(moved.Contains(37, 30));
    EXPECT_FALSE(moved.Contains(tPoint(10, 64)));
    // A width of -3 gives right = 5 + (-3) = 2, which is left of left. No x can satisfy 5 <= x <
    // 2, so nothing is contained.
    tRect inverted(5, 5, -3, -3);
    EXPECT_EQ(inverted.Width(), -3);
    EXPECT_FALSE(inverted.Contains(4, 4));
}

TEST(ValueTypes, Defaults)
{
    // By default all four integer fields are zero and the depth range is 0 to 1.
    tViewport viewport;
    EXPECT_EQ(viewport.X + viewport.Y + viewport.Width + viewport.Height, 0u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);

    // The default material has word[1] all ones, and every other word is zero.
    tMaterial material;
    EXPECT_EQ(material.word[0], 0u);
    EXPECT_EQ(material.word[1], 0xFFFFFFFFu);
    EXPECT_EQ(material.word[2] | material.word[3] | material.word[4], 0u);

    // The three-index constructor sets only the indices. Texture coordinates default to the (u, v)
    // pairs (0,0), (1,0), (1,1).
    tMeshFace face(7, 8, 9);
    EXPECT_EQ(face.indices[0], 7u);
    EXPECT_EQ(face.indices[2], 9u);
    EXPECT_EQ(face.normals[1].y, 0.0f);
    EXPECT_EQ(face.u[0], 0.0f);
    EXPECT_EQ(face.u[1], 1.0f);
    EXPECT_EQ(face.u[2], 1.0f);
    EXPECT_EQ(face.v[0], 0.0f);
    EXPECT_EQ(face.v[1], 0.0f);
    EXPECT_EQ(face.v[2], 1.0f);
    // Bytes 48 to 71 are cornerWordsA and cornerWordsB by the offsets checked above. Every byte of
    // both defaults to 0xFF, while faceWord at 72 starts at zero.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&face);
    for (int offset = 48; offset < 72; ++offset)
        EXPECT_EQ(bytes[offset], 0xFF) << offset;
    EXPECT_EQ(face.faceWord, 0u);

    tPlayer player;
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(player.viewport.MaxZ, 1.0f);

    // Translation puts the offset in row 3 and leaves (0,3) at zero. y at m[13] matches row 3,
    // column 1 stored row-major (3*4+1).
    matrix4 m;
    m.Translation(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(m(3, 0), 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m(3, 3), 1.0f);
    EXPECT_EQ(m(0, 3), 0.0f);
}

TEST(ImageSection, TakesTheTextureSizeOnlyWhenBothSizesAreOpen)
{
    tTextureHeader texture;
    texture.width = 256;
    texture.height = 128;

    // Width and height of -1 both mean open. The texture's 256x128 is then taken, and the
    // coordinates span 0 to 1.
    tImageSection whole(&texture, 0, 0, -1, -1, 0);
    EXPECT_EQ(whole.width, 256);
    EXPECT_EQ(whole.height, 128);
    EXPECT_FLOAT_EQ(whole.u0, 0.0f);
    EXPECT_FLOAT_EQ(whole.u1, 1.0f);
    EXPECT_FLOAT_EQ(whole.v1, 1.0f);

    // With only one size open the texture size is not taken and the open width becomes 0. So u1 =
    // 0/256 = 0, while v1 = 64/128 = 0.5.
    tImageSection half(&texture, 0, 0, -1, 64, 0);
    EXPECT_EQ(half.width, 0);
    EXPECT_EQ(half.height, 64);
    EXPECT_FLOAT_EQ(half.u0, 0.0f);
    EXPECT_FLOAT_EQ(half.u1, 0.0f);
    EXPECT_FLOAT_EQ(half.v1, 0.5f);

    // u0 = 64/256 = 0.25 and u1 = (64+32)/256 = 0.375. v0 = 32/128 = 0.25 and v1 = (32+32)/128 =
    // 0.5.
    tImageSection part(&texture, 64, 32, 32, 32, 0);
    EXPECT_FLOAT_EQ(part.u0, 0.25f);
    EXPECT_FLOAT_EQ(part.u1, 0.375f);
    EXPECT_FLOAT_EQ(part.v0, 0.25f);
    EXPECT_FLOAT_EQ(part.v1, 0.5f);

    // Without a texture the rectangle is kept as given, but there is nothing to divide by, so all
    // four coordinates stay zero.
    tImageSection loose(nullptr, 5, 6, 7, 8, 0);
    EXPECT_EQ(loose.x, 5);
    EXPECT_EQ(loose.height, 8);
    EXPECT_EQ(loose.u0 + loose.u1 + loose.v0 + loose.v1, 0.0f);

    tImageSection empty;
    EXPECT_EQ(empty.texture, nullptr);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST(ImageSection, CornerCoordinatesAfterMirrorAndRotation)
{
    struct Case {
        int flags;
        vector2 topLeft, topRight, bottomLeft, bottomRight;
    };
    // u0 0.1, u1 0.9, v0 0.2, v1 0.8
    const Case cases[] = {
        {0, {0.1f, 0.2f}, {0.9f, 0.2f}, {0.1f, 0.8f}, {0.9f, 0.8f}},
        {4, {0.9f, 0.2f}, {0.1f, 0.2f}, {0.9f, 0.8f}, {0.1f, 0.8f}},
        {8, {0.1f, 0.8f}, {0.9f, 0.8f}, {0.1f, 0.2f}, {0.9f, 0.2f}},
        {1, {0.9f, 0.2f}, {0.9f, 0.8f}, {0.1f, 0.2f}, {0.1f, 0.8f}},
        {2, {0.9f, 0.8f}, {0.1f, 0.8f}, {0.9f, 0.2f}, {0.1f, 0.2f}},
        {3, {0.1f, 0.8f}, {0.1f, 0.2f}, {0.9f, 0.8f}, {0.9f, 0.2f}},
        {5, {0.1f, 0.2f}, {0.1f, 0.8f}, {0.9f, 0.2f}, {0.9f, 0.8f}},
    };
    // Flag 4 swaps u and flag 8 swaps v. Flags 1, 2 and 3 move the corners round by quarter turns.
    // Flag 5 is flag 1's result with u swapped, as 4 | 1 suggests.
    for (const Case& c : cases) {
        tImageSection section;
        section.u0 = 0.1f;
        section.u1 = 0.9f;
        section.v0 = 0.2f;
        section.v1 = 0.8f;
        section.flags = c.flags;
        vector2 tl, tr, bl, br;
        section.GetCornerUVs(tl, tr, bl, br);
        // Failures are labelled with the flag value, so a bad row of the table can be told apart.
        SCOPED_TRACE(c.flags);
        EXPECT_FLOAT_EQ(tl.x, c.topLeft.x);
        EXPECT_FLOAT_EQ(tl.y, c.topLeft.y);
        EXPECT_FLOAT_EQ(tr.x, c.topRight.x);
        EXPECT_FLOAT_EQ(tr.y, c.topRight.y);
        EXPECT_FLOAT_EQ(bl.x, c.bottomLeft.x);
        EXPECT_FLOAT_EQ(bl.y, c.bottomLeft.y);
        EXPECT_FLOAT_EQ(br.x, c.bottomRight.x);
        EXPECT_FLOAT_EQ(br.y, c.bottomRight.y);
    }
}
