// The world checker on tiny worlds that each show one finding, with sheets drawn in the test.
// SPDX-License-Identifier: MIT
#include "fixtures.h"
#include <algorithm>
#include <string.h>

static bool has_spot(const std::vector<WorldSpot> &v, int room)
{
    return std::any_of(v.begin(), v.end(), [room](const WorldSpot &s) { return s.room == room; });
}

TEST(Checker, AnItemBehindAWallIsLostAndOneInTheOpenIsTouched)
{
    solid_sheets();
    start_room();
    for (int r = 1; r < 15; r++)
        put(51, 10, r, WALL);           // up to the ceiling: no jump gets over it
    put(51, 20, 14, GEM);
    put(51, 5, 14, COIN);
    WorldReport rep = check_world(world);
    EXPECT_TRUE(rep.reached[51]);
    EXPECT_EQ(rep.items[51], 2);
    EXPECT_EQ(rep.items_reached[51], 1);
    ASSERT_EQ(rep.lost_items.size(), 1u);
    EXPECT_EQ(rep.lost_items[0], index_of(51, 5, 14));
    EXPECT_EQ(rep.item_total, 2);
    EXPECT_FALSE(rep.reached[50]);
    EXPECT_TRUE(rep.start_on_floor);
    EXPECT_FALSE(rep.clear());
    EXPECT_TRUE(rep.death_loops.empty());
    EXPECT_TRUE(rep.clamps.empty());
}

// Zarno cannot jump under the low ceiling and stops against the wall at x = 300: his sprite box
// then reaches x 307, the ring column, and the item cell starts at x 304.
TEST(Checker, AnItemTouchingOnlyTheSpritesOuterRingIsLost)
{
    const struct {
        int pixel_column;      // of the item's only drawn pixel
        bool touched;
    } cases[] = {
        { 2, true },           // x 306: inside the ring
        { 3, false },          // x 307: the ring itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixel_column);
        solid_sheets();
        one_pixel_tile(GEM, c.pixel_column);
        start_room();
        for (int col = 1; col < 39; col++)
            put(51, col, 12, WALL);      // the head probe of a standing player: no jumping
        put(51, 38, 14, WALL);
        put(51, 38, 13, GEM);
        WorldReport rep = check_world(world);
        EXPECT_EQ(rep.items_reached[51], c.touched ? 1 : 0);
        EXPECT_EQ(rep.lost_items.size(), c.touched ? 0u : 1u);
    }
}

// A hole in the start floor with an item hanging in it: he touches it falling into room 61, where
// lava waits, or a soft landing that ends the long fall alive.
TEST(Checker, AnItemTouchedOnlyOnTheWayToCertainDeathIsLost)
{
    for (bool lava : { true, false }) {
        SCOPED_TRACE(lava ? "lava below" : "floor below");
        solid_sheets();
        start_room();
        for (int c = 20; c < 23; c++)
            put(51, c, 15, EMPTY);
        put(51, 21, 19, GEM);
        for (int c = 0; c < ROOM_COLS; c++) {
            put(61, c, 24, WALL);
            put(61, c, lava ? 23 : 4, lava ? LAVA : CUSHION);
        }
        WorldReport rep = check_world(world);
        EXPECT_EQ(rep.items_reached[51], lava ? 0 : 1);
        EXPECT_EQ(rep.lost_items.size(), lava ? 1u : 0u);
    }
}

// A hole in the start floor drops him into room 61 in mid-air; below is lava, or a floor. A jump
// from the respawn point takes him back up into room 51, where nothing holds him.
TEST(Checker, AnEntryOverCertainDeathIsADeathLoop)
{
    for (bool lava : { true, false }) {
        SCOPED_TRACE(lava ? "lava below" : "floor below");
        solid_sheets();
        start_room();
        for (int c = 20; c < 23; c++)
            put(51, c, 15, EMPTY);
        for (int c = 0; c < ROOM_COLS; c++) {
            put(61, c, 24, WALL);
            for (int r = 18; r < 24; r++)
                put(61, c, r, lava ? LAVA : EMPTY);
            if (!lava)
                put(61, c, 8, WALL);    // the long fall from room 51 kills, the short one from the entry not
        }
        for (int r = 0; r < 25; r++) {
            put(61, 0, r, WALL);
            put(61, 39, r, WALL);
        }
        WorldReport rep = check_world(world);
        print_report(rep, stdout);
        EXPECT_TRUE(rep.reached[61]);
        EXPECT_GT(rep.entries[61], 0);
        EXPECT_EQ(has_spot(rep.death_loops, 61), lava);
        EXPECT_FALSE(has_spot(rep.death_loops, 51));
        if (lava) {
            // falling straight down the hole he comes in at the top of the room
            EXPECT_TRUE(std::any_of(rep.death_loops.begin(), rep.death_loops.end(),
                                    [](const WorldSpot &s) { return s.room == 61 && s.y == 17; }));
        }
    }
}

// The same way in, but a jump from the respawn point reaches the floor of room 51 again: no loop.
TEST(Checker, AnEntryWithAJumpBackToSafetyIsNoDeathLoop)
{
    solid_sheets();
    start_room();
    for (int r = 11; r < 15; r++)
        put(51, 39, r, EMPTY);          // east door at the height of the floor
    for (int c = 0; c < ROOM_COLS; c++)
        for (int r = 18; r < 25; r++)
            put(52, c, r, LAVA);
    WorldReport rep = check_world(world);
    EXPECT_TRUE(rep.reached[52]);
    EXPECT_FALSE(has_spot(rep.death_loops, 52));
}

// A hole in the start floor drops him through rooms 61, 71, 81 and 91 and off the bottom of the
// world, which clamps him into room 99.
TEST(Checker, FallingOffTheBottomRowOfTheWorldIsAClamp)
{
    solid_sheets();
    start_room();
    for (int c = 20; c < 23; c++)
        put(51, c, 15, EMPTY);
    WorldReport rep = check_world(world);
    for (int r : { 61, 71, 81, 91, 99 })
        EXPECT_TRUE(rep.reached[r]) << r;
    EXPECT_TRUE(has_spot(rep.clamps, 99));
    EXPECT_FALSE(rep.clear());
}

TEST(Checker, NastyStartsBeyondEightOrInRow24AreFaults)
{
    solid_sheets();
    start_room();
    for (int c = 2; c < 11; c++)
        put(51, c, 5, 17);              // nine starts
    put(51, 30, 24, 50);                // a start the placement never scans
    WorldReport rep = check_world(world);
    EXPECT_EQ(rep.nasties[51], 10);
    ASSERT_EQ(rep.nasty_faults.size(), 2u);
    EXPECT_NE(rep.nasty_faults[0].find("row 24"), std::string::npos);
    EXPECT_NE(rep.nasty_faults[1].find("10 nasty starts"), std::string::npos);
}

// A nasty that walks in Zarno's own frames starts on the floor where he comes into room 52.
TEST(Checker, ANastyAtAFloorEntryIsNotedAsAnAmbush)
{
    for (bool nasty : { true, false }) {
        SCOPED_TRACE(nasty ? "nasty at the door" : "no nasty");
        solid_sheets();
        start_room();
        for (int r = 11; r < 15; r++)
            put(51, 39, r, EMPTY);
        for (int c = 0; c < ROOM_COLS; c++)
            put(52, c, 15, WALL);
        if (nasty)
            put(52, 1, 14, 50);         // type 11, drawn with its position as feet point
        WorldReport rep = check_world(world);
        EXPECT_TRUE(rep.reached[52]);
        EXPECT_EQ(has_spot(rep.ambushes, 52), nasty);
    }
}

// The start point's feet cell, (36, 15) of room 51, is a hover field or empty instead of a floor.
TEST(Checker, AStartWithoutAFloorUnderItIsAFault)
{
    for (int v : { (int)EMPTY, 32 }) {
        SCOPED_TRACE(v);
        solid_sheets();
        start_room();
        put(51, 36, 15, v);
        WorldReport rep = check_world(world);
        EXPECT_FALSE(rep.start_on_floor);
        EXPECT_FALSE(rep.clear());
    }
}

// Room 51 with a way out east into room 52, whose floor and walls hold him: every state there
// can leave its room, so only what a test adds is a soft-lock, a trap or a one-way region.
static void two_rooms(void)
{
    start_room();
    for (int r = 11; r < 15; r++)
        put(51, 39, r, EMPTY);
    for (int c = 0; c < ROOM_COLS; c++) {
        put(52, c, 0, WALL);
        put(52, c, 15, WALL);
    }
    for (int r = 0; r < 11; r++)
        put(52, 0, r, WALL);
    for (int r = 0; r < 15; r++)
        put(52, 39, r, WALL);
}

// A pit in the floor of room 51, five cells deep under the floor's overhang: the drop in is
// safe, no jump comes out again and nothing in it kills.
TEST(Checker, APocketHeCanNeitherLeaveNorDieInIsASoftLock)
{
    for (bool pocket : { true, false }) {
        SCOPED_TRACE(pocket ? "pocket" : "no pocket");
        solid_sheets();
        two_rooms();
        if (pocket) {
            for (int c = 10; c < 14; c++) {
                put(51, c, 15, EMPTY);
                put(51, c, 20, WALL);
            }
            for (int r = 15; r <= 20; r++) {
                put(51, 9, r, WALL);
                put(51, 14, r, WALL);
            }
        }
        WorldReport rep = check_world(world);
        EXPECT_TRUE(rep.reached[52]);
        EXPECT_EQ(rep.softlock_rooms, pocket ? std::vector<int>{ 51 } : std::vector<int>{});
        EXPECT_TRUE(rep.trap_rooms.empty());
        if (pocket) {
            for (int c = 10; c < 14; c++)
                EXPECT_TRUE(rep.softlock_cells[51 * ROOM_CELLS + 20 * ROOM_COLS + c]) << c;
            EXPECT_FALSE(rep.softlock_cells[51 * ROOM_CELLS + 15 * ROOM_COLS + 20]);
        }
    }
}

// A hole in the floor of room 51 drops him onto a soft ledge in room 61 (too low for a jump back
// up through the hole), walled in: he lives, and
// the only way off the ledge is the fall to the floor far below (a trap). With the ledge going on
// east into room 62 he can still walk about, but never climb back to room 51 (one-way).
TEST(Checker, ALedgeLeftOnlyByAFatalDropIsATrapAndAShaftWithNoWayBackIsOneWay)
{
    for (bool way_east : { false, true }) {
        SCOPED_TRACE(way_east ? "ledge goes on into room 62" : "ledge walled in");
        solid_sheets();
        two_rooms();
        for (int c = 20; c < 23; c++)
            put(51, c, 15, EMPTY);
        for (int r = 0; r < ROOM_ROWS; r++) {
            put(61, 0, r, WALL);
            put(61, 39, r, r > 5 || !way_east ? WALL : EMPTY);
            put(62, 39, r, WALL);
        }
        for (int c = 0; c < ROOM_COLS; c++) {
            put(61, c, 24, WALL);
            put(62, c, 6, CUSHION);
        }
        for (int c = 16; c < (way_east ? ROOM_COLS - 1 : 27); c++)
            put(61, c, 6, CUSHION);
        WorldReport rep = check_world(world);
        EXPECT_TRUE(rep.reached[61]);
        EXPECT_EQ(rep.reached[62], way_east);
        EXPECT_TRUE(rep.softlock_rooms.empty());
        EXPECT_TRUE(rep.death_loops.empty());
        EXPECT_EQ(rep.trap_rooms, way_east ? std::vector<int>{} : std::vector<int>{ 61 });
        EXPECT_EQ(rep.oneway_rooms, way_east ? (std::vector<int>{ 61, 62 }) : std::vector<int>{});
        const std::vector<char> &cells = way_east ? rep.oneway_cells : rep.trap_cells;
        EXPECT_TRUE(cells[61 * ROOM_CELLS + 6 * ROOM_COLS + 20]);
        EXPECT_FALSE(rep.standing[61 * ROOM_CELLS + 23 * ROOM_COLS + 20]);  // the fall to the floor kills
        EXPECT_FALSE(rep.oneway_cells[51 * ROOM_CELLS + 15 * ROOM_COLS + 30]);
    }
}

TEST(Shape, RankCorrelationFollowsTheOrderNotTheSizes)
{
    const struct {
        std::vector<double> a, b;
        double r;
    } cases[] = {
        { { 1, 2, 3, 4 }, { 10, 200, 3000, 40000 }, 1.0 },
        { { 1, 2, 3, 4 }, { 4, 3, 2, 1 }, -1.0 },
        { { 1, 2, 3 }, { 5, 5, 5 }, 0.0 },                 // flat: no correlation
        { { 1, 2, 3, 4 }, { 1, 1, 2, 2 }, 0.894 },         // ties take their mean rank
    };
    for (const auto &c : cases)
        EXPECT_NEAR(rank_correlation(c.a, c.b), c.r, 0.001);
}

// The start room's floor at row 15 (one of the rows of the first draft) and a ledge at row 10
// (off them), a lava cell and a nasty start.
TEST(Shape, ARoomCountsItsSurfacesEmptinessNastiesAndDeadlyCells)
{
    solid_sheets();
    start_room();
    for (int c = 5; c < 10; c++)
        put(51, c, 10, 6);
    put(51, 20, 14, LAVA);
    put(51, 30, 5, 17);
    WorldReport rep = check_world(world);
    RoomShape s = room_shape(world, rep, 51);
    EXPECT_EQ(s.surfaces, 38 + 5);          // the floor inside the walls, and the ledge
    EXPECT_EQ(s.on_grid, 38);
    EXPECT_EQ(s.nasties, 1);
    EXPECT_EQ(s.deadly, 1);
    EXPECT_EQ(s.distance, 0);
    // 40 + 40 floor and ceiling cells, 2 x 14 wall cells, 5 ledge cells and the lava are drawn
    EXPECT_EQ(s.empty, ROOM_CELLS - (80 + 28 + 5 + 1));
}
