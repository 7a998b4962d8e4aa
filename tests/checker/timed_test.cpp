// The proof with the nasties moving, on fixture worlds: a patrol that cannot be passed, a gate
// open for a few frames too few, a start in a patrol's lane.
// SPDX-License-Identifier: MIT
#include "fixtures.h"
#include <algorithm>

enum { START = 17, UP = 27, DOWN = 28, RIGHT = 29, LEFT = 30 };

// The start room with a low ceiling over the floor (no jumping: the head probe meets row 12)
// and a door in the west wall to a floor in room 50; the nasties' frames solid.
static void corridor(void)
{
    solid_sheets();
    rectfill(sprites, 64, 48, 127, 63, 1);        // type 1's four frames
    start_room();
    for (int c = 1; c < 39; c++)
        put(51, c, 12, WALL);
    put(51, 0, 13, EMPTY);
    put(51, 0, 14, EMPTY);
    // room 50: a floor under the same low ceiling, walled at the west
    for (int c = 0; c < ROOM_COLS; c++) {
        put(50, c, 15, WALL);
        put(50, c, 12, WALL);
    }
    for (int r = 0; r < 15; r++)
        put(50, 0, r, WALL);
}

static const TimedItem *item_at(const WorldReport &rep, int room, int col, int row)
{
    for (const TimedItem &i : rep.timed[room].items)
        if (i.col == col && i.row == row)
            return &i;
    return nullptr;
}

// A patrol along the whole corridor between the start and an item by the door: nothing gets
// past it. Without it, the item is taken with time to spare.
TEST(TimedProof, AnItemBehindAPatrolThatCannotBePassedIsUntakeable)
{
    for (bool patrol : { true, false }) {
        SCOPED_TRACE(patrol);
        corridor();
        put(51, 5, 14, GEM);
        if (patrol) {
            put(51, 20, 13, START);
            put(51, 21, 13, RIGHT);
            put(51, 30, 13, LEFT);
            put(51, 2, 13, RIGHT);
        }
        WorldReport rep = check_world(world);
        EXPECT_TRUE(rep.lost_items.empty());         // nasty-free, it can be taken
        const TimedItem *i = item_at(rep, 51, 5, 14);
        ASSERT_NE(i, nullptr);
        // from the start it cannot be taken; from the door it could, but the route from the
        // start does not come through the door
        bool cut_off = std::find(rep.cut_off_items.begin(), rep.cut_off_items.end(), 51 * ROOM_SIZE + 14 * ROOM_COLS + 5)
                       != rep.cut_off_items.end();
        EXPECT_EQ(i->window == 0 || cut_off, patrol);
        EXPECT_EQ((i->from >> EDGE_START) & 1, patrol ? 0u : 1u);
        if (!patrol) {
            EXPECT_GE(i->window, WIDE_WINDOW);
        }
    }
}

// A gate: a nasty rising fast into the ceiling and coming down slowly across the corridor. The item lies
// beyond it, and he must pass under the gate while it is up; the higher its lane, the longer
// the gate stays open. The way on is a hole by the west wall down into room 61, so no way in
// lies beyond the gate.
TEST(TimedProof, AnItemBeyondAGateOpenForAFewFramesIsNarrow)
{
    const struct {
        int top_row;        // the marker that sends the nasty down again
        bool narrow;
    } cases[] = {
        { 8, true },
        { 4, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.top_row);
        corridor();
        put(51, 0, 13, WALL);
        put(51, 0, 14, WALL);
        put(51, 2, 15, EMPTY);
        put(51, 3, 15, EMPTY);
        for (int col = 0; col < ROOM_COLS; col++) {
            put(61, col, 24, WALL);
            put(61, col, 4, CUSHION);
        }
        put(51, 5, 14, GEM);
        put(51, 20, 11, START);
        put(51, 19, 11, 61);            // fast down, beside the start
        put(51, 20, 13, 60);            // fast up where it crosses the corridor
        put(51, 20, c.top_row, DOWN);   // slow down from the top of the lane
        WorldReport rep = check_world(world);
        const TimedItem *i = item_at(rep, 51, 5, 14);
        ASSERT_NE(i, nullptr);
        if (c.narrow) {
            EXPECT_GT(i->window, 0);
            EXPECT_LT(i->window, MIN_WINDOW);
        } else
            EXPECT_GE(i->window, MIN_WINDOW);
    }
}

// A patrol over the start point reaches him there within the second; one that turns short of
// it does not.
TEST(TimedProof, AStartInAPatrolsLaneIsUnfair)
{
    for (int east_end : { 38, 32 }) {
        SCOPED_TRACE(east_end);
        corridor();
        put(51, 26, 13, START);
        put(51, 27, 13, RIGHT);
        put(51, east_end, 13, LEFT);
        put(51, 2, 13, RIGHT);
        WorldReport rep = check_world(world);
        bool unfair = false;
        for (const TimedEntry &e : rep.timed[51].unfair)
            unfair |= e.x == 290 && e.y == 120 && e.frame < DO_NOTHING_FRAMES;
        EXPECT_EQ(unfair, east_end == 38);
    }
}
