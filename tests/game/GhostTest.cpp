// Ghosts: the way chosen at a cell centre by personality, fright and its blinking, and the way
// home after being eaten.
#include "game/TestLevel.h"

#include "Direction.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A ghost of the personality at cell, heading in direction, on a level drawn by rows; a 'P'
// in the rows puts player 1 there.
struct Junction {
    std::vector<std::string> rows;
    tPoint cell;
    int direction;
};

int Choose(const Junction& j, int personality)
{
    TestLevel t;
    t.Rows(j.rows);
    t.level.AddTile(j.cell.x, j.cell.y, TestLevel::Flat(0, Pimble::TILE_GHOST));
    t.level.Field(j.cell.x, j.cell.y).pop_front();  // the ghost's own tile replaces the floor
    t.Build();
    CGhost* ghost = t.Ghost();
    ghost->SetPersonality(personality);
    ghost->SetDirection(j.direction);
    ghost->ChooseDirection(&t.level);
    return ghost->GetDirection();
}

}  // namespace

TEST(GhostTest, DeterministicChoicesAtCellCentres)
{
    const Junction corridor{{"....."}, tPoint(2, 0), DIR_EAST};
    const Junction deadEnd{{"....."}, tPoint(4, 0), DIR_EAST};
    const Junction cornerOnly{{" .", ".."}, tPoint(1, 1), DIR_EAST};
    const Junction northAndEast{{"..", ".."}, tPoint(0, 1), DIR_NORTH};
    // The red and pink ghost's junction at (5, 5): north and east open, coming from the south;
    // the player stands at (8.5, 2.5).
    std::vector<std::string> chase(10, "          ");
    chase[5][5] = chase[5][6] = chase[4][5] = chase[6][5] = '.';
    chase[2][8] = 'P';
    const Junction withPlayer{chase, tPoint(5, 5), DIR_NORTH};
    chase[2][8] = ' ';
    const Junction noPlayer{chase, tPoint(5, 5), DIR_NORTH};

    struct Case {
        const char* what;
        const Junction& junction;
        int personality;
        int expected;
    } cases[] = {
        {"corridor, random", corridor, GHOST_RANDOM, DIR_EAST},
        {"corridor, straight on", corridor, GHOST_STRAIGHT, DIR_EAST},
        {"dead end reverses", deadEnd, GHOST_RANDOM, DIR_WEST},
        {"dead end, chaser", deadEnd, GHOST_X_FIRST, DIR_WEST},
        {"a corner's one way round", cornerOnly, GHOST_STRAIGHT, DIR_NORTH},
        {"straight on keeps north", northAndEast, GHOST_STRAIGHT, DIR_NORTH},
        {"any other personality keeps north", northAndEast, 7, DIR_NORTH},
        {"red chases along x", withPlayer, GHOST_X_FIRST, DIR_EAST},
        {"pink chases along y", withPlayer, GHOST_Y_FIRST, DIR_NORTH},
        {"red without a player", noPlayer, GHOST_X_FIRST, DIR_NORTH},
        {"pink without a player", noPlayer, GHOST_Y_FIRST, DIR_NORTH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Choose(c.junction, c.personality), c.expected) << c.what;
}

TEST(GhostTest, ARandomGhostTakesOnlyOpenWaysAndNeverTurnsBack)
{
    TestLevel t;
    t.Rows({" . ", "...", " . "});
    t.level.Field(1, 1).front().flags = Pimble::TILE_GHOST;
    t.Build();
    CGhost* ghost = t.Ghost();
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        ghost->SetDirection(DIR_NORTH);
        ghost->ChooseDirection(&t.level);
        seen.insert(ghost->GetDirection());
    }
    EXPECT_EQ(seen, (std::set<int>{DIR_NORTH, DIR_EAST, DIR_WEST}));
}

TEST(GhostTest, FrightShowsBlueAndBlinksInItsLastSeconds)
{
    struct Case {
        float time;
        int personality;
        const char* skin;
    } cases[] = {
        {0.0f, GHOST_RANDOM, "Ghost.Orange"},
        {0.0f, GHOST_X_FIRST, "Ghost.Red"},
        {0.0f, GHOST_Y_FIRST, "Ghost.Pink"},
        {0.0f, GHOST_STRAIGHT, "Ghost.Cyan"},
        {0.0f, 42, "Ghost.Cyan"},
        {10.0f, GHOST_X_FIRST, "Ghost.Blue"},
        {3.0f, GHOST_X_FIRST, "Ghost.Blue"},
        {2.4f, GHOST_X_FIRST, "Ghost.Blue"},
        {2.1f, GHOST_X_FIRST, "Ghost.Red"},
        {0.1f, GHOST_X_FIRST, "Ghost.Red"},
        {0.3f, GHOST_X_FIRST, "Ghost.Blue"},
    };
    for (const Case& c : cases) {
        CGhost ghost;
        ghost.SetPersonality(c.personality);
        ghost.SetFrightenedTime(c.time);
        EXPECT_STREQ(ghost.SkinName(), c.skin) << c.time << " " << c.personality;
    }
    CGhost eaten;
    eaten.SetFrightenedTime(5.0f);
    eaten.Eaten();
    EXPECT_STREQ(eaten.SkinName(), "Ghost.Eaten");
}

TEST(GhostTest, FrighteningAgainRestartsTheTimeWithoutReversing)
{
    CGhost ghost;
    ghost.SetDirection(DIR_EAST);
    ghost.SetRemaining(0.4f);
    ghost.Frighten();
    EXPECT_EQ(ghost.GetDirection(), DIR_WEST);
    ghost.SetFrightenedTime(3.0f);
    ghost.Frighten();
    EXPECT_EQ(ghost.GetDirection(), DIR_WEST);
    EXPECT_FLOAT_EQ(ghost.GetFrightenedTime(), 10.0f);

    ghost.Eaten();
    EXPECT_EQ(ghost.GetDirection(), DIR_EAST);
    EXPECT_EQ(ghost.GetSpeed(), 2.0f);
    ghost.Frighten();
    EXPECT_TRUE(ghost.IsEaten()) << "an eaten ghost is not frightened";
    EXPECT_FALSE(ghost.IsFrightened());
}

// Home lies straight east along a corridor with openings to the north: the eaten ghost keeps
// east at every junction and becomes normal on arriving home.
TEST(GhostTest, AnEatenGhostHeadsHomeAndRecoversThere)
{
    TestLevel t;
    t.Rows({"#.#.#.", "......"});
    t.level.Field(5, 1).front().flags = Pimble::TILE_GHOST;
    t.Build();
    CGhost* ghost = t.Ghost();
    ghost->SetPersonality(GHOST_RANDOM);
    ghost->SetCell(tPoint(1, 1));  // half way from (1, 1) to (0, 1)
    ghost->SetPosition(1.0f, 1.5f, 0.5f);
    ghost->SetDirection(DIR_WEST);
    ghost->SetRemaining(0.5f);
    ghost->Eaten();  // turns back east, toward home
    for (int i = 0; i < 200 && ghost->IsEaten(); ++i) {
        t.level.Update(0.05f);
        ASSERT_EQ(ghost->GetCell().y, 1);
        if (ghost->IsEaten()) {
            ASSERT_EQ(ghost->GetDirection(), DIR_EAST);
        }
    }
    EXPECT_FALSE(ghost->IsEaten());
    EXPECT_EQ(ghost->GetCell(), tPoint(5, 1));
    EXPECT_EQ(ghost->GetSpeed(), 3.0f);
}
