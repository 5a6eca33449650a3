// Scoring and collisions in the level's update: pellets, power pellets and fright, ghost values,
// catches, jumps, and the pellet count that ends a level.
#include "game/TestLevel.h"

#include "Direction.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Sums the values of the points events credited to the given player. Other event types and other
// players add nothing, so an empty list gives 0.
int32_t Points(const std::vector<tGameEvent>& events, int player = 1)
{
    int32_t sum = 0;
    for (const tGameEvent& e : events)
        if (e.type == GAME_EVENT_POINTS && e.player == player)
            sum += e.value;
    return sum;
}

// Counts catch events of any player or value; each comparison adds 1 or 0.
int Caught(const std::vector<tGameEvent>& events)
{
    int n = 0;
    for (const tGameEvent& e : events)
        n += e.type == GAME_EVENT_CAUGHT;
    return n;
}

}  // namespace

// The row holds two pellets, and '.' is bare floor. Run(0.35f) is seven frames of 0.05 s, enough
// for the first pellet only. So there is exactly one points event of 10, and the count drops from
// 2 to 1. The next second of frames takes the second pellet for 20 in all.
TEST(ScoringTest, PelletsScoreTenAndTheLastOneEmptiesTheLevel)
{
    TestLevel t;
    t.Rows({"P**."});
    t.Build();
    EXPECT_EQ(t.level.GetPelletsLeft(), 2);
    t.Run(0.35f);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].type, GAME_EVENT_POINTS);
    EXPECT_EQ(t.events[0].player, 1);
    EXPECT_EQ(t.events[0].value, 10);
    EXPECT_EQ(t.level.GetPelletsLeft(), 1);
    EXPECT_EQ(t.Sounds(), std::vector<std::string>{"EatDot"});
    t.Run(1.0f);
    EXPECT_EQ(Points(t.events), 20);
    EXPECT_EQ(t.level.GetPelletsLeft(), 0);
    // Count skips units marked removed, so this shows no live pellet unit is left.
    EXPECT_EQ(t.Count(UNIT_PELLET), 0);
}

// Two players arrive on one pellet in the same update: it is eaten once.
TEST(ScoringTest, APelletIsNeverEatenTwice)
{
    TestLevel t;
    t.Rows({".P", "Q*"});  // both players come before the pellet in the unit list
    // Cell (1,0) is player 1's start. The face flag points it south at the pellet on (1,1), while
    // player 2 on (0,1) starts east, as asserted below.
    t.level.Field(1, 0).front().flags |= Pimble::TILE_FACE_SOUTH;
    t.Build();
    ASSERT_EQ(t.Player(1)->GetDirection(), DIR_SOUTH);
    ASSERT_EQ(t.Player(2)->GetDirection(), DIR_EAST);
    // One update of 0.4 s brings both players onto (1,1). A single points event, a zero count and
    // one sound show the pellet was counted once.
    t.level.Update(0.4f);
    EXPECT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.level.GetPelletsLeft(), 0);
    EXPECT_EQ(t.Sounds().size(), 1u);
}

TEST(ScoringTest, APowerPelletScoresFiftyAndFrightensTheGhosts)
{
    TestLevel t;
    t.Rows({"3.....OP"});
    t.level.Field(7, 0).front().flags |= Pimble::TILE_FACE_WEST;
    t.Build();
    CGhost* ghost = t.Ghost();
    // A value other than 200 shows that eating the power pellet resets the next ghost's worth to
    // 200.
    t.Player()->SetGhostValue(800);
    t.level.Update(0.34f);  // the ghost moves east first, then the player eats
    EXPECT_EQ(Points(t.events), 50);
    EXPECT_EQ(t.Player()->GetGhostValue(), 200);
    EXPECT_FLOAT_EQ(ghost->GetFrightenedTime(), 10.0f);
    EXPECT_EQ(ghost->GetState(), GHOST_FRIGHTENED);
    // Frightened ghosts move at 2.0. The next test shows a recovered ghost back at 3.0.
    EXPECT_EQ(ghost->GetSpeed(), 2.0f);
    EXPECT_EQ(ghost->GetDirection(), DIR_WEST) << "reversed";
    EXPECT_EQ(t.level.GetPelletsLeft(), 0);
    EXPECT_EQ(t.Sounds(), std::vector<std::string>{"EatDot"});
}

TEST(ScoringTest, FrightRunsOutAfterTenSeconds)
{
    TestLevel t;
    t.Rows({"3"});
    t.Build();
    CGhost* ghost = t.Ghost();
    ghost->Frighten();
    // 99 frames of 0.1 s leave about 0.1 s of fright. The two frames after take it past ten
    // seconds, and then the time reads exactly 0.
    t.Run(9.9f, 0.1f);
    EXPECT_TRUE(ghost->IsFrightened());
    t.Run(0.2f, 0.1f);
    EXPECT_FALSE(ghost->IsFrightened());
    EXPECT_EQ(ghost->GetFrightenedTime(), 0.0f);
    EXPECT_EQ(ghost->GetSpeed(), 3.0f);
}

// A row of frightened ghosts standing on the player: each touch is worth twice the last.
TEST(ScoringTest, GhostValuesDoubleAndSaturate)
{
    // Per case: the player's ghost value before the touch, how many ghosts share the cell, the
    // points of each catch in order, and the value left afterwards.
    struct Case {
        int32_t start;
        int ghosts;
        std::vector<int32_t> values;
        int32_t after;
    } cases[] = {
        {200, 4, {200, 400, 800, 1600}, 3200},
        {0x40000000, 2, {0x40000000, INT32_MAX}, INT32_MAX},
        {INT32_MAX, 1, {INT32_MAX}, INT32_MAX},
    };
    for (const Case& c : cases) {
        TestLevel t;
        t.Rows({"."});
        // Extra ghost tiles are stacked on cell (0,0) beside the floor tile Rows made.
        for (int i = 0; i < c.ghosts; ++i)
            t.level.AddTile(0, 0, TestLevel::Flat(0, Pimble::TILE_GHOST));
        // The cell's first tile is turned into player 1's start, so the player and every ghost
        // begin on one spot.
        t.level.Field(0, 0).front().flags = Pimble::TILE_PLAYER1;
        t.Build();
        t.Player()->SetGhostValue(c.start);
        for (int i = 0; i < c.ghosts; ++i)
            t.Ghost(i)->Frighten();
        // A zero-time update moves nothing but still tests touches, so every ghost is eaten in
        // this one update.
        t.level.Update(0.0f);
        std::vector<int32_t> values;
        for (const tGameEvent& e : t.events)
            values.push_back(e.value);
        // Worked: 200 doubles to 400, 800 and 1600, leaving 3200. 0x40000000 doubled would pass
        // INT32_MAX, so the second catch and the value left both stay at INT32_MAX.
        EXPECT_EQ(values, c.values) << c.start;
        EXPECT_EQ(t.Player()->GetGhostValue(), c.after) << c.start;
        EXPECT_EQ(t.Sounds(), std::vector<std::string>(size_t(c.ghosts), "EatGhost"));
        for (int i = 0; i < c.ghosts; ++i)
            EXPECT_TRUE(t.Ghost(i)->IsEaten());
    }
}

// The boxes are +-0.3: centres 0.6 apart touch, 0.61 apart do not. The units stand still.
TEST(ScoringTest, TouchingCountsAsCaught)
{
    struct Case {
        float gap;
        int caught;
    } cases[] = {{0.0f, 1}, {0.5f, 1}, {0.6f, 1}, {0.61f, 0}, {1.0f, 0}};
    for (const Case& c : cases) {
        TestLevel t;
        t.Rows({"P3"});
        t.Build();
        // With boxes reaching 0.3 from each centre, a gap of 0.6 puts both edges at x=0.3, which
        // counts. A gap of 0.61 leaves 0.01 between them.
        t.Ghost()->SetPosition(c.gap, 0.0f, 0.5f);
        t.Player()->SetPosition(0.0f, 0.0f, 0.5f);
        t.Player()->SetDirection(DIR_NONE);
        t.Ghost()->SetDirection(DIR_NONE);
        t.level.Update(0.0f);
        EXPECT_EQ(Caught(t.events), c.caught) << c.gap;
    }
}

TEST(ScoringTest, EveryGhostTouchingAPlayerCatchesItAndEatenGhostsTouchNobody)
{
    TestLevel t;
    t.Rows({"."});
    for (int i = 0; i < 3; ++i)
        t.level.AddTile(0, 0, TestLevel::Flat(0, Pimble::TILE_GHOST));
    t.level.Field(0, 0).front().flags = Pimble::TILE_PLAYER1;
    t.Build();
    // Ghost(2) is the third ghost in unit order. Once eaten, it must not catch the player sharing
    // its cell.
    t.Ghost(2)->Eaten();
    t.level.Update(0.0f);
    EXPECT_EQ(Caught(t.events), 2);
    // The two live ghosts are not frightened, so their touches are catches and score no points.
    EXPECT_EQ(t.events.size(), 2u);
}

TEST(ScoringTest, AnAirbornePlayerPassesThroughGhosts)
{
    struct Case {
        float phase;
        int caught;
    } cases[] = {{0.0f, 1}, {0.2f, 1}, {0.3f, 0}, {1.0f, 0}, {1.7f, 0}, {1.8f, 1}, {1.9f, 1}};
    for (const Case& c : cases) {
        TestLevel t;
        t.Rows({"P"});
        t.level.AddTile(0, 0, TestLevel::Flat(0, Pimble::TILE_GHOST));
        t.Build();
        t.Press(KEY_JUMP);
        t.Step(0.0f);  // the jump starts after this update's move
        // The starting step already has the ghost on the player's cell, so its events are dropped
        // to count only the timed update.
        t.events.clear();
        // The jump phase advances 2 per second, so half the phase is the time to reach it. For
        // example, 0.85 s lands on 1.7.
        t.level.Update(c.phase / 2.0f);
        ASSERT_TRUE(t.Player()->IsJumping());
        EXPECT_NEAR(t.Player()->GetJumpPhase(), c.phase, 1e-5);
        // Worked: phases up to 0.2 and from 1.8 still catch. From 0.3 to 1.7 the player passes
        // over the ghost.
        EXPECT_EQ(Caught(t.events), c.caught) << c.phase;
    }
}

TEST(ScoringTest, RemovedUnitsAreDeletedByTheNextUpdate)
{
    TestLevel t;
    t.Rows({"*P"});
    t.Build();
    // The '*' at x=0 makes the first unit.
    CUnit* pellet = t.level.GetUnits().front().get();
    pellet->MarkRemoved();
    // Marking alone deletes nothing; the unit list shrinks only in the next update.
    EXPECT_EQ(t.level.GetUnits().size(), 2u);
    t.level.Update(0.0f);
    EXPECT_EQ(t.level.GetUnits().size(), 1u);
    EXPECT_EQ(t.level.GetPelletsLeft(), 1) << "removal by others leaves the count alone";
}
