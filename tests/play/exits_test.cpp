// Room exits at the four screen edges, the world's edges, respawn points and visited rooms.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"

namespace {

struct ExitsTest : PlayTest {};

struct ExitCase {
    const char *what;
    int room, x, y, dir;
    int key;           // held to walk out, 0 for a player already moving through the air
    int vy;            // air speed when key is 0
    int to_room, to_x, to_y;
};

TEST_F(ExitsTest, EdgesLeadToTheNeighbouringRoomsAndClampAtTheWorldsEdges)
{
    const ExitCase cases[] = {
        // what                 room  x    y    dir key        vy  to_room to_x to_y
        { "right",              51,  314, 120, 1,  KEY_RIGHT,  0,  52,     4,  120 },
        { "left",               51,    5, 120, 5,  KEY_LEFT,   0,  50,   315,  120 },
        { "down",               51,  100, 190, 1,  0,          2,  61,   100,   17 },
        { "up",                 51,  100,  30, 1,  0,         -2,  41,   100,  198 },
        { "right of room 9",     9,  314, 120, 1,  KEY_RIGHT,  0,  10,     4,  120 },
        { "left of room 50",    50,    5, 120, 5,  KEY_LEFT,   0,  49,   315,  120 },
        { "left of room 0",      0,    5, 120, 5,  KEY_LEFT,   0,   0,   315,  120 },
        { "right of room 99",   99,  314, 120, 1,  KEY_RIGHT,  0,  99,     4,  120 },
        { "down out of 95",     95,  100, 190, 1,  0,          2,  99,   100,   17 },
        { "up out of 5",         5,  100,  30, 1,  0,         -2,   0,   100,  198 },
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (int r = 0; r < ROOM_COUNT; r++)
            row_of(r, 15, 0, 39, 1);
        for (int r = 0; r < ROOM_COUNT; r++)
            put(r, 12, 15, 0);             // a shaft for the vertical exits
        play([&](int f) {
            if (f == 1) {
                place(c.x, c.y, c.dir, c.room);
                if (c.key) {
                    hold(c.key);
                } else {
                    zarno.airborne = 1;
                    zarno.vy = c.vy;
                }
                return true;
            }
            // every exit moves the respawn point to where he came in
            return zarno.respawnx == c.x && zarno.respawny == c.y && f < 40;
        });
        EXPECT_EQ(zarno.room, c.to_room);
        EXPECT_EQ(zarno.x, c.to_x);
        EXPECT_EQ(zarno.y, c.to_y);
        EXPECT_EQ(zarno.respawnx, c.to_x);
        EXPECT_EQ(zarno.respawny, c.to_y);
    }
}

// The exact edges, one frame's exit at a time: 4..315 and 17..198 stay in the room; a corner
// exit changes the column and the row of the world grid at once.
TEST_F(ExitsTest, EdgesAreExactAndACornerExitMovesBothWays)
{
    struct {
        int x, y;
        int to_room, to_x, to_y;
        bool moved;        // the respawn point follows
    } cases[] = {
        //  x    y   to_room to_x to_y moved
        {   4,  17,  51,       4,  17, false },
        { 315, 198,  51,     315, 198, false },
        { 316, 120,  52,       4, 120, true  },
        {   3, 120,  50,     315, 120, true  },
        { 100, 199,  61,     100,  17, true  },
        { 100,  16,  41,     100, 198, true  },
        { 316, 199,  62,       4,  17, true  },   // out at the bottom right corner
        {   2, 199,  60,     315,  17, true  },   // bottom left
        { 316,  15,  42,       4, 198, true  },   // top right
    };
    memset(map, 0, sizeof map);
    for (const auto &c : cases) {
        init_zarno();
        zarno.x = c.x;
        zarno.y = c.y;
        zarno_exit();
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(zarno.room, c.to_room);
        EXPECT_EQ(zarno.x, c.to_x);
        EXPECT_EQ(zarno.y, c.to_y);
        EXPECT_EQ(zarno.respawnx, c.moved ? c.to_x : 290);
        EXPECT_EQ(zarno.respawny, c.moved ? c.to_y : 120);
        EXPECT_EQ(zarno.rooms, 1);
    }
}

TEST_F(ExitsTest, RoomsCountOnceAndEntryPlacesTheRoomsNasties)
{
    row_of(51, 15, 0, 39, 1);
    row_of(52, 15, 0, 39, 1);
    put(52, 5, 5, 17);                     // a nasty of type 1 starts in room 52
    int type_before = -1, type_after = -1, rooms_in_52 = -1;
    play([&](int f) {
        if (f == 1) {
            place(310, 120, 1);
            hold(KEY_RIGHT);
            type_before = nasta[0].type;
        }
        if (zarno.room == 52 && rooms_in_52 < 0) {
            rooms_in_52 = zarno.rooms;
            type_after = nasta[0].type;
            hold(KEY_RIGHT, false);
            hold(KEY_LEFT);
        }
        return !(rooms_in_52 >= 0 && zarno.room == 51) && f < 100;
    });
    EXPECT_EQ(type_before, 0);
    EXPECT_EQ(type_after, 1);
    EXPECT_EQ(rooms_in_52, 2);
    EXPECT_EQ(zarno.room, 51);
    EXPECT_EQ(zarno.rooms, 2);             // back in a room already visited
    EXPECT_EQ(nasta[0].type, 0);           // room 51 has none
}

// The exit comes before the death in the frame: killed in the frame he walks out, he starts
// again where he came into the new room.
TEST_F(ExitsTest, DyingInTheFrameOfAnExitRestartsInTheNewRoom)
{
    row_of(51, 15, 0, 39, 1);
    row_of(52, 15, 0, 39, 1);
    put(51, 39, 14, 14);                   // deadly, beside him at the right edge
    int room = -1, x = -1, lives = -1;
    play([&](int f) {
        if (f == 1) {
            place(315, 120, 1);
            hold(KEY_RIGHT);
            return true;
        }
        room = zarno.room;
        x = zarno.x;
        lives = zarno.lives;
        return false;
    });
    EXPECT_EQ(effects().deaths, 1);
    EXPECT_EQ(lives, 7);
    EXPECT_EQ(room, 52);
    EXPECT_EQ(x, 4);
}

// A fall begun in the room above kills on landing; he starts again at the point where he came
// into this room, in mid-air, and the fall from there is counted afresh.
TEST_F(ExitsTest, RespawnPointInMidAirFallsAgainFromThere)
{
    row_of(61, 10, 0, 39, 1);
    int phase = 0;     // 0 first fall, 1 respawned, 2 falling again
    play([&](int f) {
        if (f == 1) {
            place(100, 40);
            zarno.airborne = 1;
            zarno.vy = 1;
        }
        if (phase == 0 && effects().deaths == 1) {
            phase = 1;
            EXPECT_EQ(zarno.room, 61);
            EXPECT_EQ(zarno.x, 100);
            EXPECT_EQ(zarno.y, 17);
        } else if (phase == 1 && zarno.airborne) {
            phase = 2;
        } else if (phase == 2 && !zarno.airborne) {
            return false;
        }
        return true;
    }, 300);
    EXPECT_EQ(effects().deaths, 1);
    EXPECT_EQ(zarno.lives, 7);
    EXPECT_EQ(zarno.room, 61);
    EXPECT_EQ(zarno.y, 80);
    EXPECT_EQ(zarno.respawny, 17);
}

} // namespace
