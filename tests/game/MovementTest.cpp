// The maze's movement rule, the tile a unit stands on, and tile-to-tile movement over flat
// tiles, ramps, steps too steep and teleports.
#include "game/TestLevel.h"

#include "Direction.h"

#include <gtest/gtest.h>

using Pimble::tTile;

namespace {

// A unit that always asks for the same direction, counting how often it is asked.
class Runner : public CMovingUnit {
public:
    // The wanted direction is written into the unit's direction each time the unit asks for one.
    explicit Runner(int way) : want(way) {}
    void ChooseDirection(CLevel*) override
    {
        direction = want;
        // The count shows when a moving unit chooses a direction: at the start and on each
        // arrival.
        ++asked;
    }
    // Keeps every tile entered, in order, as pointers into the level's stacks.
    void OnEnterTile(CLevel*, tTile* tile) override { arrivals.push_back(tile); }

    int want;
    int asked = 0;
    std::vector<tTile*> arrivals;
};

// Places a unit at a cell centre, standing on the first tile of the cell.
void Stand(CLevel& level, CUnit& unit, int x, int y)
{
    // The unit stands 0.5 above the first tile's mean height at the cell centre, the height the
    // level gives a placed player; an empty cell gives a base of 0.
    const TileStack& stack = level.Field(x, y);
    float a = stack.empty() ? 0.0f : stack.front().AverageHeight();
    unit.SetCell(tPoint(x, y));
    unit.SetPosition(x + 0.5f, y + 0.5f, a + 0.5f);
}

}  // namespace

// The unit stands on C in cell (1, 1); the neighbour in the direction holds T.
TEST(MovementTest, CanMoveNeedsTheFacingEdgesToMatchCornerForCorner)
{
    // C's north edge is corners 0 and 1 (1, 2), its south edge 2 and 3 (3, 4), its west edge 0 and
    // 2 (1, 3) and its east edge 1 and 3 (2, 4); a neighbour passes only if its facing edge holds
    // the same values in the same corners, and the 9s sit off the shared edge.
    const tTile c = TestLevel::Corners(1, 2, 3, 4);
    struct Case {
        const char* what;
        int direction;
        tTile t;
        bool expected;
    } cases[] = {
        {"north matches", DIR_NORTH, TestLevel::Corners(9, 9, 1, 2), true},
        {"north crossed", DIR_NORTH, TestLevel::Corners(9, 9, 2, 1), false},
        {"south matches", DIR_SOUTH, TestLevel::Corners(3, 4, 9, 9), true},
        {"south one corner off", DIR_SOUTH, TestLevel::Corners(3, 5, 9, 9), false},
        {"west matches", DIR_WEST, TestLevel::Corners(9, 1, 9, 3), true},
        {"west given east's edge", DIR_WEST, TestLevel::Corners(2, 9, 4, 9), false},
        {"east matches", DIR_EAST, TestLevel::Corners(2, 9, 4, 9), true},
        {"east crossed", DIR_EAST, TestLevel::Corners(4, 9, 2, 9), false},
        {"no such direction", 3, TestLevel::Corners(2, 9, 4, 9), false},
        {"direction none", DIR_NONE, TestLevel::Corners(2, 9, 4, 9), false},
    };
    for (const Case& k : cases) {
        TestLevel t;
        t.level.SetSize(3, 3);
        t.level.AddTile(1, 1, c);
        // Values 3 and 0 place the tile east, where its edge matches an east move, so only the
        // direction value makes CanMove refuse.
        tPoint n = StepCell(tPoint(1, 1), k.direction == 3 || k.direction == 0 ? DIR_EAST : k.direction);
        t.level.AddTile(n.x, n.y, k.t);
        // The Runner's own wish is unused here; CanMove takes the direction as an argument.
        Runner unit(0);
        Stand(t.level, unit, 1, 1);
        EXPECT_EQ(t.level.CanMove(&unit, k.direction, n.x, n.y), k.expected) << k.what;
    }
}

TEST(MovementTest, CanMoveRefusesPyramidsEmptyCellsAndUnitsWithoutATile)
{
    TestLevel t;
    t.level.SetSize(4, 1);
    t.level.AddTile(0, 0, TestLevel::Flat());
    tTile pyramid = TestLevel::Flat();
    pyramid.shape = Pimble::SHAPE_PYRAMID;
    t.level.AddTile(1, 0, pyramid);
    Runner unit(0);
    Stand(t.level, unit, 0, 0);
    // The edges match, yet a pyramid first in the stack is refused.
    EXPECT_FALSE(t.level.CanMove(&unit, DIR_EAST, 1, 0)) << "pyramid with matching edges";
    t.level.AddTile(1, 0, TestLevel::Flat());
    EXPECT_TRUE(t.level.CanMove(&unit, DIR_EAST, 1, 0)) << "a flat tile further up the stack";
    EXPECT_FALSE(t.level.CanMove(&unit, DIR_WEST, -1, 0)) << "outside the maze";
    // Cell (2, 0) is empty, so the unit stands on no tile and cannot move even into the cell
    // holding flat tiles.
    Stand(t.level, unit, 2, 0);
    EXPECT_FALSE(t.level.CanMove(&unit, DIR_WEST, 1, 0)) << "standing on nothing";
    EXPECT_FALSE(t.level.CanMove(nullptr, DIR_EAST, 1, 0));
}

TEST(MovementTest, GetUnitTilePicksTheTileAtTheUnitsHeight)
{
    TestLevel t;
    t.level.SetSize(2, 1);
    t.level.AddTile(0, 0, TestLevel::Flat(0));
    t.level.AddTile(0, 0, TestLevel::Flat(6));  // average 3.0
    t.level.AddTile(1, 0, TestLevel::Flat(0));
    tTile* low = &t.level.Field(0, 0).front();
    tTile* high = &t.level.Field(0, 0).back();
    tTile* next = &t.level.Field(1, 0).front();
    // z 1.05 lies 0.55 above the low tile's standing height of 0.5 and still finds it, 1.2 and 2.0
    // find nothing, and 3.0 lies 0.5 below the high tile's 3.5 and finds it. Heading east with 0.5
    // or 0.2 left, the inexact lookup gives the tile ahead in (1, 0); with 0.6 left, or an exact
    // lookup, it stays on the current cell's tile.
    struct Case {
        float z, remaining;
        bool exact;
        tTile* expected;
    } cases[] = {
        {0.5f, 0.0f, false, low},     {1.05f, 0.0f, false, low}, {1.2f, 0.0f, false, nullptr},
        {2.0f, 0.0f, false, nullptr}, {3.5f, 0.0f, false, high}, {3.0f, 0.0f, false, high},
        {0.5f, 0.5f, false, next},    {0.5f, 0.6f, false, low},  {0.5f, 0.5f, true, low},
        {0.5f, 0.2f, false, next},
    };
    for (const Case& c : cases) {
        Runner unit(0);
        unit.SetDirection(DIR_EAST);
        unit.SetRemaining(c.remaining);
        unit.SetPosition(0.5f, 0.5f, c.z);
        EXPECT_EQ(t.level.GetUnitTile(&unit, c.exact), c.expected)
            << "z " << c.z << " remaining " << c.remaining << " exact " << c.exact;
    }
    EXPECT_EQ(t.level.GetUnitTile(nullptr, true), nullptr);
}

TEST(MovementTest, OneLongUpdateCompletesMovesAndEndsPartWayIntoTheNext)
{
    TestLevel t;
    t.Rows({"....."});
    Runner unit(DIR_EAST);
    unit.SetSpeed(3.0f);
    Stand(t.level, unit, 0, 0);
    // Speed 3 for 0.5 covers 1.5 cells: a whole move into (1, 0), entered once, then half of the
    // next, so the cell stays (1, 0) with 0.5 left and x at 2.0; the unit was asked twice, at the
    // start and on arrival.
    unit.Update(&t.level, 0.5f);
    EXPECT_EQ(unit.GetCell(), tPoint(1, 0));
    EXPECT_NEAR(unit.GetRemaining(), 0.5f, 1e-5);
    EXPECT_NEAR(unit.GetPositionX(), 2.0f, 1e-5);
    EXPECT_NEAR(unit.GetPositionZ(), 0.5f, 1e-5);
    EXPECT_EQ(unit.asked, 2);
    ASSERT_EQ(unit.arrivals.size(), 1u);
    EXPECT_EQ(unit.arrivals[0], &t.level.Field(1, 0).front());

    // A unit asking for DIR_NONE is asked again on every update and never moves.
    Runner idle(DIR_NONE);
    Stand(t.level, idle, 0, 0);
    idle.Update(&t.level, 0.5f);
    idle.Update(&t.level, 0.5f);
    EXPECT_EQ(idle.asked, 2);
    EXPECT_EQ(idle.GetCell(), tPoint(0, 0));
    EXPECT_EQ(idle.GetRemaining(), 0.0f);
}

TEST(MovementTest, ReverseHeadsBackToTheCellBeingLeft)
{
    Runner unit(0);
    unit.SetCell(tPoint(1, 4));
    unit.SetDirection(DIR_EAST);
    unit.SetRemaining(0.3f);
    // The cell is the one being left, so reversing makes the target (2, 4) the cell, turns west
    // and leaves 1 - 0.3 = 0.7 to go.
    unit.Reverse();
    EXPECT_EQ(unit.GetCell(), tPoint(2, 4));
    EXPECT_EQ(unit.GetDirection(), DIR_WEST);
    EXPECT_NEAR(unit.GetRemaining(), 0.7f, 1e-6);
}

// Flat at 0, then a ramp rising by two half units to the east, then flat at 2.
TEST(MovementTest, UnitsFollowTheSurfaceOfARamp)
{
    TestLevel t;
    t.level.SetSize(3, 1);
    t.level.AddTile(0, 0, TestLevel::Flat(0));
    // The ramp's west corners are 0 and its east corners 2 half units, so it rises from z 0 to 1.0
    // across the cell.
    t.level.AddTile(1, 0, TestLevel::Corners(0, 2, 0, 2));
    t.level.AddTile(2, 0, TestLevel::Flat(2));
    Runner unit(DIR_EAST);
    unit.SetSpeed(1.0f);
    Stand(t.level, unit, 0, 0);
    struct Step {
        float dt, x, z;
    } steps[] = {
        {0.25f, 0.75f, 0.5f}, {0.5f, 1.25f, 0.75f}, {0.25f, 1.5f, 1.0f}, {0.25f, 1.75f, 1.25f}, {0.75f, 2.5f, 1.5f},
    };
    // Each z is the surface under x plus 0.5: at x 1.25 the ramp is a quarter across and 0.25
    // high, giving 0.75; at 2.5 the flat tile at 1.0 gives 1.5.
    for (const Step& s : steps) {
        unit.Update(&t.level, s.dt);
        EXPECT_NEAR(unit.GetPositionX(), s.x, 1e-4);
        EXPECT_NEAR(unit.GetPositionZ(), s.z, 1e-4) << "at x " << s.x;
    }
    // One arrival per cell entered: the ramp, then the upper flat tile.
    ASSERT_EQ(unit.arrivals.size(), 2u);
    EXPECT_EQ(unit.arrivals[0], &t.level.Field(1, 0).front());
    EXPECT_EQ(unit.arrivals[1], &t.level.Field(2, 0).front());
}

// A far edge three half units above the entry edge is too steep: no tile is found there, so
// the player keeps its height, arrives on nothing and cannot go on.
TEST(MovementTest, ARampTooSteepStrandsThePlayerAtItsOwnHeight)
{
    for (int rise : {2, 3}) {
        TestLevel t;
        t.level.SetSize(3, 1);
        t.level.AddTile(0, 0, TestLevel::Flat(0, Pimble::TILE_PLAYER1));
        t.level.AddTile(1, 0, TestLevel::Corners(0, rise, 0, rise));
        // Each rise gives the upper flat tile the ramp's top height, so only the ramp's steepness
        // differs between the two runs.
        t.level.AddTile(2, 0, TestLevel::Flat(rise));
        t.Build();
        t.Run(2.0f);
        CPimbly* p = t.Player();
        if (rise == 2) {
            EXPECT_EQ(p->GetCell(), tPoint(2, 0));
            EXPECT_NEAR(p->GetPositionZ(), 1.5f, 1e-4);
        } else {
            EXPECT_EQ(p->GetCell(), tPoint(1, 0));
            EXPECT_NEAR(p->GetPositionZ(), 0.5f, 1e-4);
            EXPECT_EQ(t.level.GetUnitTile(p, true), nullptr);
        }
        EXPECT_EQ(p->GetRemaining(), 0.0f);
    }
}

TEST(MovementTest, TeleportsMoveToTheirTargetUnlessItLiesOutsideTheMap)
{
    struct Case {
        int32_t data;
        tPoint cell;
        float x;
    } cases[] = {
        {3000, tPoint(3, 0), 3.7f},  // column 3, row 0
        {9000, tPoint(1, 0), 1.7f},  // column 9 is outside
        {3001, tPoint(1, 0), 1.7f},  // row 1 is outside
        {-1, tPoint(1, 0), 1.7f},    // read unsigned: far outside
    };
    for (const Case& c : cases) {
        TestLevel t;
        t.Rows({"P...."});
        // The teleport sits on cell 1, which the player, moving east from cell 0, enters during
        // the 0.4 update.
        t.level.Field(1, 0).front().flags = Pimble::TILE_TELEPORT;
        t.level.Field(1, 0).front().data = c.data;
        t.Build();
        t.level.Update(0.4f);
        CPimbly* p = t.Player();
        EXPECT_EQ(p->GetCell(), c.cell) << c.data;
        // Teleported, the player keeps its progress: 3.7 lies as far into column 3 as 1.7 does
        // into column 1, and a refused target leaves it at 1.7.
        EXPECT_NEAR(p->GetPositionX(), c.x, 1e-4) << c.data;
    }
}
