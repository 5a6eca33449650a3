// How units draw themselves: the world transform, the texture and the buffer of their mesh
// asset, and the translucent shell of an eaten ghost.
#include "game/TestLevel.h"

#include "Direction.h"
#include "support/FakeRenderer.h"

#include <gtest/gtest.h>

namespace {

// Where the last world transform puts a model point.
vector3 Placed(FakeRenderer& renderer, vector3 p)
{
    // Applies the world transform most recently set on the fake renderer.
    vector3 out;
    renderer.transforms[KRenderer::TRANSFORM_WORLD].TransformCoord(out, p);
    return out;
}

// Provides the test assets, so units find their meshes and textures, and a renderer that records
// each call.
class UnitRenderTest : public testing::Test {
protected:
    KVertexBuffer* BufferOf(const char* mesh) { return assets.BufferOf(mesh); }
    KTexture* TextureOf(const char* image) { return assets.TextureOf(image); }

    vector3 Placed(vector3 p) { return ::Placed(renderer, p); }

    TestAssets assets;
    FakeRenderer renderer;
};

// Compares each axis within 1e-4, because the transforms are built in floats.
void ExpectNear(const vector3& a, const vector3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

}  // namespace

TEST_F(UnitRenderTest, PelletsDrawUntexturedWhereTheyStand)
{
    CPellet pellet;
    pellet.SetPosition(2.5f, 3.5f, 0.5f);
    pellet.Render(&renderer);
    EXPECT_EQ(renderer.Ops(), (std::vector<std::string>{"SetTransform", "SetTexture", "DrawVertexBuffer"}));
    // A null texture means the pellet is drawn untextured.
    EXPECT_EQ(renderer.Calls("SetTexture")[0].object, nullptr);
    EXPECT_EQ(renderer.Calls("DrawVertexBuffer")[0].object, BufferOf("Pellet"));
    // The model's origin lands on the pellet's position.
    ExpectNear(Placed(vector3()), vector3(2.5f, 3.5f, 0.5f), "pellet");

    CPowerPellet power;
    power.Render(&renderer);
    // Calls accumulate across renders, so the power pellet's draw is the second one recorded.
    EXPECT_EQ(renderer.Calls("DrawVertexBuffer")[1].object, BufferOf("PowerPellet"));
}

// The ghost model faces +x; drawn, it faces the way it moves.
TEST_F(UnitRenderTest, GhostsFaceTheirWayAndWearTheirSkin)
{
    // DIR_NONE is expected to draw like east, the way the model already faces.
    for (int direction : {DIR_EAST, DIR_NORTH, DIR_SOUTH, DIR_WEST, DIR_NONE}) {
        CGhost ghost;
        ghost.SetPersonality(GHOST_Y_FIRST);
        ghost.SetPosition(4.5f, 1.5f, 0.5f);
        ghost.SetDirection(direction);
        ghost.Render(&renderer);
        // The image of the model's unit x axis, minus the image of its origin, gives the world
        // direction the ghost faces.
        vector3 facing = Placed(vector3(1.0f, 0.0f, 0.0f)) - Placed(vector3());
        vector3 expected = direction == DIR_NONE ? DirectionVector(DIR_EAST) : DirectionVector(direction);
        ExpectNear(facing, expected, "facing");
        // The model's up axis stays the world's up axis, so the turn is about the vertical only.
        ExpectNear(Placed(vector3(0.0f, 0.0f, 1.0f)) - Placed(vector3()), vector3(0.0f, 0.0f, 1.0f), "upright");
        // Personality GHOST_Y_FIRST wears the pink skin.
        EXPECT_EQ(renderer.texture, TextureOf("Ghost.Pink"));
        EXPECT_EQ(renderer.Calls("DrawVertexBuffer").back().object, BufferOf("Ghost"));
    }
}

TEST_F(UnitRenderTest, AnEatenGhostIsATranslucentShell)
{
    CGhost ghost;
    ghost.Eaten();
    ghost.Render(&renderer);
    // Render mode and states 30 and 1 are set before the draw and set again with other values
    // after it. The material and texture come just before the draw.
    std::vector<std::string> ops = {"SetTransform",   "SetRenderMode", "SetRenderState",   "SetRenderState",
                                    "SetMaterial",    "SetTexture",    "DrawVertexBuffer", "SetRenderState",
                                    "SetRenderState", "SetRenderMode"};
    EXPECT_EQ(renderer.Ops(), ops);
    std::vector<tRenderCall> states = renderer.Calls("SetRenderState");
    std::vector<std::vector<int64_t>> values = {{30, 30, 0}, {1, 1, 0}, {30, 31, 0}, {1, 0, 0}};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(states[i].ints, values[i]) << i;
    EXPECT_EQ(renderer.Calls("SetRenderMode")[0].ints[0], 6);
    EXPECT_EQ(renderer.Calls("SetRenderMode")[1].ints[0], 1);
    EXPECT_EQ(renderer.Calls("SetTexture")[0].object, TextureOf("Ghost.Eaten"));
    // The material words are compared exactly as the ghost sets them.
    EXPECT_EQ(renderer.material.word[0], 0x80FFFFFFu);
    EXPECT_EQ(renderer.material.word[1], 0x80808080u);
    EXPECT_EQ(renderer.material.word[2], 0x19191919u);
}

// The player never turns; a jump lifts it straight up.
TEST(PlayerRenderTest, ThePlayerDrawsUntexturedAndRisesWhileJumping)
{
    // The player is built through a level so it has a record and keys, which the jump needs.
    TestLevel t;
    FakeRenderer renderer;
    t.Rows({"P"});
    t.Build();
    CPimbly* player = t.Player();
    player->Render(&renderer);
    EXPECT_EQ(renderer.Calls("DrawVertexBuffer")[0].object, t.assets.BufferOf("Pimbly"));
    ExpectNear(Placed(renderer, vector3()), vector3(0.5f, 0.5f, 0.5f), "standing player");
    t.Press(KEY_JUMP);
    t.Step(0.0f);
    // At 2 phase per second, half a second reaches phase 1.
    t.Step(0.5f);  // phase 1: the top of the jump
    player->Render(&renderer);
    // At the top the player's origin is 1.8 above its standing height of 0.5.
    ExpectNear(Placed(renderer, vector3()), vector3(0.5f, 0.5f, 2.3f), "player at the top of a jump");
    // One unit along the model's x still lands one unit east, so jumping only translates.
    ExpectNear(Placed(renderer, vector3(1.0f, 0.0f, 0.0f)), vector3(1.5f, 0.5f, 2.3f), "the model does not turn");
}
