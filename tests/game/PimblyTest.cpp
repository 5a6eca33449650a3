// The player's unit: running by itself, turning and reversing on held keys, jumping, and
// eating only on the ground.
#include "game/TestLevel.h"

#include "Direction.h"

#include <gtest/gtest.h>

TEST(PimblyTest, WithoutKeysItRunsOnTakesCornersAndStopsInADeadEnd)
{
    TestLevel t;
    t.Rows({"P..", "  .", "  ."});
    t.Build();
    t.Run(0.8f);
    EXPECT_EQ(t.Player()->GetCell(), tPoint(2, 0));
    EXPECT_EQ(t.Player()->GetDirection(), DIR_SOUTH) << "turned at the corner";
    t.Run(2.0f);
    EXPECT_EQ(t.Player()->GetCell(), tPoint(2, 2));
    EXPECT_EQ(t.Player()->GetRemaining(), 0.0f);
    EXPECT_EQ(t.Player()->GetDirection(), DIR_NONE);
}

TEST(PimblyTest, AHeldKeyTurnsWhereTheWayIsOpen)
{
    TestLevel t;
    t.Rows({"  .", "P...."});
    t.Build();
    t.Hold(KEY_UP);
    t.Run(3.0f);
    EXPECT_EQ(t.Player()->GetCell(), tPoint(2, 0));
}

// Running east from (0, 0): 0.1 s in, a key is held for the next 0.05 s.
TEST(PimblyTest, TheOppositeKeyReversesAtOnceMidTile)
{
    struct Case {
        std::vector<int> keys;
        int direction;
        float x;
    } cases[] = {
        {{KEY_LEFT}, DIR_WEST, 0.65f},
        {{KEY_LEFT, KEY_RIGHT}, DIR_EAST, 0.95f},  // reversed and reversed back
        {{KEY_UP}, DIR_EAST, 0.95f},
        {{}, DIR_EAST, 0.95f},
    };
    for (const Case& c : cases) {
        TestLevel t;
        t.Rows({"P..."});
        t.Build();
        t.Step(0.1f);
        for (int key : c.keys)
            t.Hold(key);
        t.Step(0.05f);
        EXPECT_EQ(t.Player()->GetDirection(), c.direction) << c.keys.size();
        EXPECT_NEAR(t.Player()->GetPositionX(), c.x, 1e-4) << c.keys.size();
    }
}

// With a record, left held against a wall to the west turns the player back on the spot
// (each turn an arrival that takes no time: the update must still end); without a record no
// key counts and it runs east.
TEST(PimblyTest, APlayerWithoutARecordHoldsNothing)
{
    for (bool record : {true, false}) {
        TestLevel t;
        t.Rows({"P..."});
        t.Build();
        if (!record)
            t.Player()->SetPlayerRecord(nullptr);
        t.Hold(KEY_LEFT);
        t.Press(KEY_JUMP);
        t.Step(0.05f);
        EXPECT_EQ(t.Player()->IsJumping(), record);
        t.Run(2.0f);
        EXPECT_EQ(t.Player()->GetCell(), record ? tPoint(0, 0) : tPoint(3, 0)) << record;
    }
}

TEST(PimblyTest, AJumpLastsOneSecondAndAPressMidJumpIsIgnored)
{
    TestLevel t;
    t.Rows({"P"});
    t.Build();
    t.Press(KEY_JUMP);
    t.Step(0.0f);
    ASSERT_TRUE(t.Player()->IsJumping());
    for (int i = 1; i <= 8; ++i) {
        if (i == 4)
            t.Press(KEY_JUMP);
        t.Step(0.125f);
        EXPECT_EQ(t.Player()->IsJumping(), i < 8) << i;
        EXPECT_FLOAT_EQ(t.Player()->GetJumpPhase(), i < 8 ? i * 0.25f : 0.0f) << i;
    }
}

TEST(PimblyTest, APelletIsEatenOnlyOnTheGround)
{
    TestLevel t;
    t.Rows({"P*."});
    t.Build();
    t.Press(KEY_JUMP);
    t.Step(0.0f);
    t.Run(2.0f);  // over the pellet at phase 0.67, then lands and stops at (2, 0)
    EXPECT_TRUE(t.events.empty());
    EXPECT_EQ(t.level.GetPelletsLeft(), 1);
    EXPECT_EQ(t.Player()->GetCell(), tPoint(2, 0));
    t.Hold(KEY_LEFT);
    t.Run(0.5f);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].value, 10);
    EXPECT_EQ(t.level.GetPelletsLeft(), 0);
}

// Each player answers to its own mapped keys: A is player 2's left.
TEST(PimblyTest, PlayersAnswerToTheirOwnMappedKeys)
{
    TestLevel t;
    t.Rows({"P...", "Q..."});
    t.Build();
    t.Step(0.1f);
    t.Hold(KEY_LEFT, 2);
    t.Step(0.05f);
    EXPECT_EQ(t.Player(1)->GetDirection(), DIR_EAST);
    EXPECT_EQ(t.Player(2)->GetDirection(), DIR_WEST);
    t.Release(KEY_LEFT, 2);
    t.Hold(KEY_LEFT, 1);
    t.Step(0.05f);
    EXPECT_EQ(t.Player(1)->GetDirection(), DIR_WEST);
}
