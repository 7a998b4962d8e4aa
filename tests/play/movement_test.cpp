// Player movement through whole frames: the jump arc, head bumps, falls and landings,
// conveyors, ramps, walls and turning.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"
#include <vector>

namespace {

struct MovementTest : PlayTest {};

// Heights above the take-off floor after each frame of a free jump, from the step table:
// 8 frames 2 up, 5 frames 1 up, 5 still, 5 frames 1 down, then 2 down.
static std::vector<int> free_jump_heights(int frames)
{
    std::vector<int> h(frames + 1);
    h[0] = 1;                       // the jump frame itself lifts him one pixel
    for (int n = 1; n <= frames; n++) {
        int step = n <= 8 ? 2 : n <= 13 ? 1 : n <= 18 ? 0 : n <= 23 ? -1 : -2;
        h[n] = h[n - 1] + step;
    }
    return h;
}

TEST_F(MovementTest, JumpFollowsTheArcAndLandsInFrame33After33Pixels)
{
    row_of(51, 15, 0, 39, 1);
    std::vector<int> xs, ys;
    int result = play([&](int f) {
        if (f == 1) {
            place(100, 120);
            hold(KEY_RIGHT);
            hold(KEY_UP);
            return true;
        }
        // f == 2 is the jump frame; only the keys of that frame count for the arc
        hold(KEY_RIGHT, false);
        hold(KEY_UP, false);
        xs.push_back(zarno.x);
        ys.push_back(zarno.y);
        return f < 2 + 40;
    });
    EXPECT_EQ(result, 0);
    std::vector<int> h = free_jump_heights(32);
    for (int n = 0; n <= 32; n++)
        EXPECT_EQ(120 - ys[n], h[n]) << "frame " << n << " after the jump";
    EXPECT_EQ(120 - ys[13], 22);
    EXPECT_EQ(120 - ys[18], 22);
    // frame 32 ends a pixel inside the floor; frame 33 lands and puts him on it
    EXPECT_EQ(ys[32], 121);
    EXPECT_EQ(ys[33], 120);
    EXPECT_EQ(xs[33] - xs[0], 33);
    for (int n = 34; n < (int)ys.size(); n++) {
        EXPECT_EQ(ys[n], 120);
        EXPECT_EQ(xs[n], xs[33]);
    }
    EXPECT_EQ(effects().deaths, 0);
}

TEST_F(MovementTest, StraightJumpComesDownWhereItTookOff)
{
    row_of(51, 15, 0, 39, 1);
    int landed_x = -1, airborne_frames = 0;
    play([&](int f) {
        if (f == 1) {
            place(100, 120);
            hold(KEY_LCONTROL);
            return true;
        }
        hold(KEY_LCONTROL, false);
        airborne_frames += zarno.airborne;
        if (f > 2 && !zarno.airborne) {
            landed_x = zarno.x;
            return false;
        }
        return true;
    });
    EXPECT_EQ(landed_x, 100);
    EXPECT_EQ(airborne_frames, 33);     // the jump frame and 32 frames of flight
    EXPECT_EQ(zarno.y, 120);
}

// Sideways in the air: one pixel a frame to frame 37 after the jump, then straight down; the
// sprite steps one walk frame further than its position gives in every third of those frames.
TEST_F(MovementTest, AirDriftEndsAfterFrame37AndTheFrameStepsEveryThird)
{
    row_of(51, 6, 20, 39, 1);
    row_of(51, 22, 0, 19, 80);     // far below, a safe landing
    std::vector<int> xs, frames;
    bool landed = false;
    play([&](int f) {
        if (f == 1) {
            place(163, 48, 5);
            hold(KEY_LEFT);
            hold(KEY_UP);
            return true;
        }
        hold(KEY_LEFT, false);
        hold(KEY_UP, false);
        xs.push_back(zarno.x);
        frames.push_back(zarno.walkframe);
        landed = f > 2 && !zarno.airborne;
        return !landed;
    });
    ASSERT_TRUE(landed);
    ASSERT_GT(xs.size(), 40u);
    // facing left, the frame of the position: xoff 0-1 gives 3, 2-3 gives 2, 4-5 gives 1, 6-7 gives 0
    auto by_position = [](int x) { return 3 - x % 8 / 2; };
    for (size_t n = 1; n < xs.size(); n++) {
        SCOPED_TRACE(testing::Message() << "frame " << n << " after the jump");
        EXPECT_EQ(xs[n] - xs[n - 1], n <= 37 ? -1 : 0);
        int step = n <= 37 && n % 3 == 0 ? 1 : 0;
        EXPECT_EQ(frames[n], (by_position(xs[n - 1]) + step) % 4);
    }
    EXPECT_EQ(zarno.y, 8 * 22);
    EXPECT_EQ(effects().deaths, 0);
}

TEST_F(MovementTest, RisingIntoAWallFallsAtOnce)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 12, 10, 1);    // a wall two cells above the head
    std::vector<int> ys, vys;
    play([&](int f) {
        if (f == 1) {
            place(100, 120);
            hold(KEY_UP);
            return true;
        }
        hold(KEY_UP, false);
        ys.push_back(zarno.y);
        vys.push_back(zarno.vy);
        return f < 2 + 12;
    });
    // the head probe reaches row 10 when the frame starts at y 105: that frame still rises
    EXPECT_EQ(ys[7], 105);
    EXPECT_EQ(ys[8], 103);
    EXPECT_EQ(vys[8], 2);
    EXPECT_EQ(ys[9], 105);
    EXPECT_EQ(ys[10], 107);
}

TEST_F(MovementTest, JumpUnderAWallIsRefusedButSetsTheCounter)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 12, 12, 1);    // the head cell of a player standing at (100, 120)
    play([&](int f) {
        if (f == 1) {
            place(100, 120);
            zarno.aircount = 9;
            hold(KEY_RSHIFT);
            return true;
        }
        return false;
    });
    EXPECT_EQ(zarno.airborne, 0);
    EXPECT_EQ(zarno.y, 120);
    EXPECT_EQ(zarno.aircount, -3);
}

TEST_F(MovementTest, FloorThatIsNotAWallIsJumpedThroughAndLandedOn)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 12, 12, 5);    // background 0 but passable: the head cell, a floor from above
    int top = 999;
    play([&](int f) {
        if (f == 1) {
            place(100, 120);
            hold(KEY_UP);
            return true;
        }
        hold(KEY_UP, false);
        if (zarno.airborne && zarno.y < top)
            top = zarno.y;
        return f < 2 + 40;
    });
    EXPECT_EQ(top, 120 - 22);
    EXPECT_EQ(zarno.airborne, 0);
    EXPECT_EQ(zarno.y, 96);        // standing on the cell at row 12
}

// A ledge at row 6 from column 20 on (low enough that a jump stays in the room) and a lower floor `drop` cells down; the player walks or
// jumps off to the left.
struct FallCase {
    const char *what;
    bool jump;
    int drop;          // cells from the ledge to the floor below
    int floor;         // cell value of the floor below
    bool dies;
};

TEST_F(MovementTest, FallsKillFromTheirHeight)
{
    const FallCase cases[] = {
        // what                     jump drop floor dies
        { "walk off 10 cells",      false, 10,  1, false },
        { "walk off 11 cells",      false, 11,  1, true  },
        { "walk off 11 onto 80",    false, 11, 80, false },
        { "walk off 18 onto 80",    false, 18, 80, false },
        { "jump down 7 cells",      true,   7,  1, false },
        { "jump down 8 cells",      true,   8,  1, true  },
        { "jump down 8 onto 80",    true,   8, 80, false },
    };
    for (const FallCase &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        row_of(51, 6, 20, 39, 1);
        row_of(51, 6 + c.drop, 0, 19, c.floor);
        bool was_airborne = false;
        int landed_y = -1;
        play([&](int f) {
            if (f == 1) {
                place(163, 48, 5);
                hold(KEY_LEFT);
                if (c.jump)
                    hold(KEY_UP);
                return true;
            }
            if (zarno.airborne) {
                hold(KEY_LEFT, false);
                hold(KEY_UP, false);
                was_airborne = true;
                return true;
            }
            if (was_airborne || effects().deaths > 0) {
                landed_y = zarno.y;
                return false;
            }
            return true;
        });
        EXPECT_EQ(effects().deaths, c.dies ? 1 : 0);
        EXPECT_EQ(landed_y, c.dies ? 48 : 8 * (6 + c.drop));
    }
}

// One frame of falling at full speed counts one more and lands: the counter above 40 kills.
TEST_F(MovementTest, LandingKillsWithTheCounterAbove40)
{
    struct Case {
        int aircount;      // before the landing frame
        int floor;
        bool dies;
    };
    const Case cases[] = {
        // aircount floor dies
        {  39,       1,    false },
        {  40,       1,    true  },
        {  40,      80,    false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.aircount);
        SCOPED_TRACE(c.floor);
        reset();
        row_of(51, 15, 0, 39, c.floor);
        play([&](int f) {
            if (f == 1) {
                place(100, 120);
                zarno.airborne = 1;
                zarno.vy = 2;
                zarno.aircount = c.aircount;
            }
            return f < 2;
        });
        EXPECT_EQ(effects().deaths, c.dies ? 1 : 0);
        EXPECT_EQ(zarno.airborne, 0);
    }
}

TEST_F(MovementTest, HoverBlockNeitherStartsNorEndsAFall)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 12, 10, 32);
    put(51, 20, 10, 32);
    int y_on_hover = -1;
    play([&](int f) {
        if (f == 1) {
            place(100, 80);            // standing in the hover cell at (12, 10)
            return true;
        }
        if (f == 5) {
            y_on_hover = zarno.y;
            place(164, 40);            // above the hover cell at (20, 10)
            zarno.airborne = 1;
            zarno.vy = 1;
        }
        return f < 60;
    });
    EXPECT_EQ(y_on_hover, 80);
    EXPECT_EQ(zarno.y, 120);           // fell through (20, 10) to the floor
}

struct GroundCase {
    const char *what;
    int floor;         // cell value of the floor
    int key;           // held from the second frame on, 0 for none
    int dir;           // facing at the start
    int dx;            // pixels per frame once turned
};

TEST_F(MovementTest, ConveyorsCarryWithAndWithoutWalking)
{
    const GroundCase cases[] = {
        // what                      floor key        dir  dx
        { "stand on 67",             67,   0,          1,   1 },
        { "walk right on 67",        67,   KEY_RIGHT,  1,   2 },
        { "walk left on 67",         67,   KEY_LEFT,   1,   0 },
        { "stand on 66",             66,   0,          1,  -1 },
        { "walk left on 66",         66,   KEY_LEFT,   5,  -2 },
        { "walk right on 66",        66,   KEY_RIGHT,  5,   0 },
        { "walk right on plain",      1,   KEY_RIGHT,  1,   1 },
    };
    for (const GroundCase &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        row_of(51, 15, 0, 39, 1);
        row_of(51, 15, 5, 30, c.floor);
        int x3 = 0;
        play([&](int f) {
            if (f == 1) {
                place(150, 120, c.dir);
                if (c.key)
                    hold(c.key);
            }
            if (f == 3)
                x3 = zarno.x;
            return f < 13;
        });
        EXPECT_EQ(zarno.x - x3, 10 * c.dx);
        EXPECT_EQ(zarno.y, 120);
    }
}

TEST_F(MovementTest, TurningCostsAFrameExceptOnARamp)
{
    struct Case {
        const char *what;
        int dir;
        bool right, left;
        int x1, x2;        // x after the first and the second frame with the keys held
        int dir_after;
    };
    const Case cases[] = {
        // what                  dir  right  left   x1   x2  dir_after
        { "turn left",           1,   false, true,  100,  99, 5 },
        { "turn right",          5,   true,  false, 100, 101, 1 },
        { "walk right",          1,   true,  false, 101, 102, 1 },
        { "both, facing right",  1,   true,  true,  101, 101, 5 },
        { "both, facing left",   5,   true,  true,  100, 100, 5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        row_of(51, 15, 0, 39, 1);
        int x1 = 0;
        play([&](int f) {
            if (f == 1) {
                place(100, 120, c.dir);
                hold(KEY_RIGHT, c.right);
                hold(KEY_LEFT, c.left);
            }
            if (f == 2)
                x1 = zarno.x;
            return f < 3;
        });
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(zarno.x, c.x2);
        EXPECT_EQ(zarno.dir, c.dir_after);
    }
}

TEST_F(MovementTest, WalkingOneCellShowsEachFrameTwice)
{
    row_of(51, 15, 0, 39, 1);
    std::vector<int> frames;
    play([&](int f) {
        if (f == 1) {
            place(96, 120, 1);
            hold(KEY_RIGHT);
            return true;
        }
        frames.push_back(zarno.walkframe);
        return f < 10;
    });
    // the frame comes from the position at the start of each frame: x 96, 97, ... 103
    EXPECT_EQ(frames, (std::vector<int>{ 1, 1, 2, 2, 3, 3, 0, 0, 1 }));
}

TEST_F(MovementTest, WallsStopTheWalkerHalfACellAway)
{
    struct Case {
        const char *what;
        int wall_col;
        int key, dir, start_x;
        int stop_x;
    };
    const Case cases[] = {
        // what           wall  key        dir start stop
        { "wall right",   20,   KEY_RIGHT, 1,  140,  8 * 20 - 4 },
        { "wall left",    10,   KEY_LEFT,  5,  120,  8 * 10 + 11 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        row_of(51, 15, 0, 39, 1);
        put(51, c.wall_col, 14, 1);
        std::vector<int> xs;
        play([&](int f) {
            if (f == 1) {
                place(c.start_x, 120, c.dir);
                hold(c.key);
            }
            if (f > 40)
                xs.push_back(zarno.x);
            return f < 44;
        });
        for (int x : xs)
            EXPECT_EQ(x, c.stop_x);
    }
}

TEST_F(MovementTest, RampsCarryDiagonally)
{
    struct Case {
        const char *what;
        int value;         // 11 rises to the right, 10 to the left
        int key, dir;
        int x, y;          // start on the slope
        int dx, dy;        // after 16 frames
    };
    const Case cases[] = {
        // what                 value key        dir   x    y    dx   dy
        { "up ramp 2",          11,   KEY_RIGHT, 1,   80, 167,  16, -16 },
        { "down ramp 2",        11,   KEY_LEFT,  1,   96, 151, -16,  16 },
        { "down ramp 1",        10,   KEY_RIGHT, 5,   80,  88,  16,  16 },
        { "up ramp 1",          10,   KEY_LEFT,  5,   96, 104, -16, -16 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (int k = 0; k < 10; k++) {
            if (c.value == 11)
                put(51, 10 + k, 20 - k, 11);
            else
                put(51, 10 + k, 11 + k, 10);
        }
        int dir2 = 0;
        play([&](int f) {
            if (f == 1) {
                place(c.x, c.y, c.dir);
                hold(c.key);
            }
            if (f == 2)
                dir2 = zarno.dir;
            return f < 17;
        });
        EXPECT_EQ(zarno.x - c.x, c.dx);
        EXPECT_EQ(zarno.y - c.y, c.dy);
        EXPECT_EQ(dir2, c.key == KEY_RIGHT ? 1 : 5);   // turned and moved in the same frame
        EXPECT_EQ(zarno.airborne, 0);
    }
}

// Ramp 2 rising to the right in a staircase from (10, 20) to (19, 11).
TEST_F(MovementTest, LandingOnARampSettlesOnTheSlope)
{
    struct {
        const char *what;
        int x, y;          // falling from here
        int stand_y;
    } cases[] = {
        // what                                   x    y   stand_y
        { "onto the ramp cell",                  83, 100, 8 * 20 + 7 - 3 },
        // feet below the ramp cell at (11, 19), its lower neighbour at (10, 20) beside them:
        // caught a pixel above the cell row, then landed on the ramp cell and settled
        { "caught below a ramp cell beside one", 90, 160, 8 * 19 + 7 - 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (int k = 0; k < 10; k++)
            put(51, 10 + k, 20 - k, 11);
        play([&](int f) {
            if (f == 1) {
                place(c.x, c.y);
                zarno.airborne = 1;
                zarno.vy = 1;
            }
            return (zarno.airborne || f < 3) && f < 100;
        });
        EXPECT_EQ(zarno.x, c.x);
        EXPECT_EQ(zarno.y, c.stand_y);
        EXPECT_EQ(zarno.airborne, 0);
    }
}

} // namespace
