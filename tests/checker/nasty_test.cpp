// The nasties watched over time: the lint of their lanes and the touch test's masks.
// SPDX-License-Identifier: MIT
#include "fixtures.h"
#include <algorithm>

// Nasty start and marker cells.
enum { START = 17, UP = 27, DOWN = 28, RIGHT = 29, LEFT = 30 };

static std::vector<std::string> lint_lines(const WorldReport &rep, int room)
{
    std::vector<std::string> v;
    for (const NastyFinding &f : rep.nasty_lint)
        if (f.room == room)
            v.push_back(f.what + " (" + std::to_string(f.col) + ", " + std::to_string(f.row) + ")");
    return v;
}

static bool faults(const WorldReport &rep)
{
    return std::any_of(rep.nasty_lint.begin(), rep.nasty_lint.end(), [](const NastyFinding &f) { return f.fault; });
}

static bool has(const std::vector<std::string> &v, const std::string &s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A bobber goes up and down column 20 between rows 6 and 12; a swimmer set off along row 9
// meets the bobber's own start marker there and bobs with it from then on. Along row 10 it
// crosses the column where no marker lies and patrols its own row.
TEST(NastyLint, ASwimmerCaughtByABobbersMarkerJoinsItsLane)
{
    for (int row : { 9, 10 }) {
        SCOPED_TRACE(row);
        solid_sheets();
        start_room();
        put(51, 20, 8, START);
        put(51, 20, 9, DOWN);
        put(51, 20, 12, UP);
        put(51, 20, 6, DOWN);
        put(51, 10, row, START);
        put(51, 11, row, RIGHT);
        put(51, 30, row, LEFT);
        put(51, 5, row, RIGHT);
        WorldReport rep = check_world(world);
        std::vector<std::string> lines = lint_lines(rep, 51);
        bool caught = row == 9;
        EXPECT_EQ(has(lines, "JOINS LANE (10, " + std::to_string(row) + ")"), caught);
        EXPECT_FALSE(has(lines, "JOINS LANE (20, 8)"));
        EXPECT_EQ(faults(rep), caught);
    }
}

// A faller drops through the start room and comes back in from above at a random column. Above
// the screen its own cell is read from the bytes before the room's record, those of room 50:
// up markers there send it away for good, anything else lets it fall again.
TEST(NastyLint, AFallerSteeredAwayAboveTheScreenIsLost)
{
    for (bool markers_above : { true, false }) {
        SCOPED_TRACE(markers_above);
        solid_sheets();
        start_room();
        put(51, 5, 5, START);
        put(51, 5, 6, DOWN);
        if (markers_above)
            memset(world + 50 * ROOM_SIZE, UP, ROOM_SIZE);
        WorldReport rep = check_world(world);
        std::vector<std::string> lines = lint_lines(rep, 51);
        EXPECT_EQ(has(lines, "LOST (5, 5)"), markers_above);
        EXPECT_EQ(faults(rep), markers_above);
    }
}

// A nasty with no marker beside it in a room with markers never moves, and one far from every
// floor threatens nothing: notes, and the world stays clear.
TEST(NastyLint, AStillNastyAndAHarmlessOneAreNotes)
{
    solid_sheets();
    start_room();
    put(51, 30, 3, START);             // still, below the ceiling: no floor near it
    put(51, 5, 12, START);             // still, beside the floor of row 15
    put(51, 10, 3, UP);                // a marker somewhere in the room
    WorldReport rep = check_world(world);
    std::vector<std::string> lines = lint_lines(rep, 51);
    EXPECT_TRUE(has(lines, "never moves (30, 3)"));
    EXPECT_TRUE(has(lines, "threatens nothing (30, 3)"));
    EXPECT_TRUE(has(lines, "never moves (5, 12)"));
    EXPECT_FALSE(has(lines, "threatens nothing (5, 12)"));
    EXPECT_FALSE(faults(rep));
}

// The masks agree with the game's own touch test: nasty squares of random pixels and a player
// whose four walk frames of each facing are alike (so the union of the frames is the frame), at
// every offset around the nasty, the large sprite of room 89 included.
TEST(TouchMasks, AgreeWithTheGamesTouchTest)
{
    solid_sheets();
    srand(7);
    for (int y = 32; y < 240; y++)
        for (int x = 0; x < 416; x++)
            if (y >= 48 || x >= 128)
                putpixel(sprites, x, y, rand() % 3 == 0 ? 1 + rand() % 5 : 0);
    for (int f = 0; f < 8; f++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                putpixel(sprites, 16 * f + x, 32 + y, ((x * 7 + y * 3 + (f >= 4) * 5) % 4) == 0);
    memset(map, 0, MAP_SIZE);
    init_frames();
    init_blockdat();
    if (!bmp)
        bmp = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);
    TouchMasks masks;
    int touches = 0, tests = 0;
    for (int room : { 51, 89 })
        for (int type : { 1, 4, 23 }) {
            zarno.room = room;
            clear_nastas();
            add_nasta(160, 96, type);
            tick = 3;
            NASTA keep = nasta[0];
            NastyAt at;
            {
                NastySprite sp = nasty_sprite(&keep);
                at = { (short)keep.x, (short)keep.y, 0, 0, (short)sp.sx, (short)sp.sy, (short)sp.x, (short)sp.y,
                       (short)sp.size };
            }
            for (int dir : { DIR_RIGHT, DIR_LEFT })
                for (int y = at.ny - 8; y < at.ny + at.size + 24; y++)
                    for (int x = at.nx - 12; x < at.nx + at.size + 12; x++) {
                        nasta[0] = keep;
                        tick = 3;               // move_nastas reads it and does not advance it
                        zarno.x = x;
                        zarno.y = y;
                        zarno.dir = dir;
                        zarno.walkframe = (x + y) % 4;
                        zarno.dead = 0;
                        move_nastas();
                        bool game = zarno.dead != 0;
                        EXPECT_EQ(masks.touches(at, x, y, dir), game) << room << " " << type << " " << x << " " << y;
                        touches += game;
                        tests++;
                    }
        }
    EXPECT_GT(touches, tests / 20);     // the case is not empty
    EXPECT_LT(touches, tests);
}
