// Nasties: placement from the start cells, markers, movement, falling back in, frames and the touch test.
// SPDX-License-Identifier: MIT
#include "world_fixture.h"

namespace {

using NastyTest = WorldTest;

bool same(const NASTA &n, int x, int y, int dx, int dy, int type)
{
    return n.x == x && n.y == y && n.dx == dx && n.dy == dy && n.type == type;
}

// Column by column from the left, each from the top; the first eight only; row 24 never.
TEST_F(NastyTest, PlacementScanOrderAndEightSlots)
{
    put(5, 24, 17);                       // row 24: not placed
    put(3, 20, 18);
    put(3, 2, 26);
    put(0, 23, 50);
    put(7, 0, 59);
    put(7, 1, 100);
    put(8, 8, 107);
    put(9, 9, 134);
    put(10, 10, 141);
    put(11, 11, 19);                      // the ninth and tenth are ignored
    put(12, 12, 20);
    put(13, 13, 16);                      // not a start cell
    put(13, 14, 60);                      // a marker, not a start cell
    put(1, 1, 17, zarno.room + 1);        // another room
    set_nastas();
    const struct {
        int x, y, type;
    } expect[8] = {
        // x    y   type
        {  0, 184, 11 },
        { 24,  16, 10 },
        { 24, 160,  2 },
        { 56,   0, 20 },
        { 56,   8, 21 },
        { 64,  64, 28 },
        { 72,  72, 29 },
        { 80,  80, 36 },
    };
    for (int i = 0; i < 8; i++)
        EXPECT_TRUE(same(nasta[i], expect[i].x, expect[i].y, 0, 0, expect[i].type)) << "slot " << i;
    EXPECT_EQ(add_nasta(0, 0, 1), 0);
    clear_nastas();
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(add_nasta(8 * i, 0, i + 1), 1);
    EXPECT_EQ(add_nasta(0, 0, 1), 0);
    // a start cell in row 24 is not drawn either
    draw_map(0);
    draw_map(1);
    EXPECT_EQ(getpixel(bmp, 44, 192), 0);
}

// Markers beside a start cell set one component each: slow ones first, then fast ones, each pass
// west, east, north, south, so a later one wins.
TEST_F(NastyTest, PlacementStepFromNeighbouringMarkers)
{
    struct Mark {
        int dcol, drow, value;
    };
    struct {
        const char *what;
        Mark marks[3];
        int dx, dy;
    } cases[] = {
        { "none",                     {},                                    0,  0 },
        { "slow up north",            {{0, -1, 27}},                         0, -1 },
        { "slow down south",          {{0, 1, 28}},                          0,  1 },
        { "slow right west",          {{-1, 0, 29}},                         1,  0 },
        { "slow left east",           {{1, 0, 30}},                         -1,  0 },
        { "fast up",                  {{0, -1, 60}},                         0, -2 },
        { "fast down",                {{0, 1, 61}},                          0,  2 },
        { "fast right",               {{1, 0, 62}},                          2,  0 },
        { "fast left",                {{-1, 0, 63}},                        -2,  0 },
        { "diagonal",                 {{-1, 0, 29}, {0, 1, 61}},             1,  2 },
        { "east overrides west",      {{-1, 0, 29}, {1, 0, 30}},            -1,  0 },
        { "fast overrides slow",      {{-1, 0, 62}, {1, 0, 30}},             2,  0 },
        { "fast north over south",    {{0, 1, 28}, {0, -1, 60}},             0, -2 },
        { "diagonal cell is no neighbour", {{1, 1, 29}},                     0,  0 },
        { "two away is no neighbour", {{2, 0, 30}},                          0,  0 },
    };
    for (const auto &c : cases) {
        memset(map, 0, sizeof map);
        put(10, 10, 17);
        for (const Mark &m : c.marks)
            if (m.value)
                put(10 + m.dcol, 10 + m.drow, m.value);
        set_nastas();
        EXPECT_TRUE(same(nasta[0], 80, 80, c.dx, c.dy, 1)) << c.what << ": " << nasta[0].dx << "," << nasta[0].dy;
    }
}

// Neighbours past the room's edge are read unclamped; past the whole map they are empty.
TEST_F(NastyTest, PlacementAtTheEdges)
{
    put(0, 5, 17);
    put(39, 4, 29);                       // column -1 of row 5
    put(20, 0, 18);
    map[(zarno.room - 1) * ROOM_SIZE + 1160 + 20] = 28;   // row -1: the room before
    set_nastas();
    EXPECT_TRUE(same(nasta[0], 0, 40, 1, 0, 1));
    EXPECT_TRUE(same(nasta[1], 160, 0, 0, 1, 2));
    // room 0's top-left corner looks before the map
    zarno.room = 0;
    memset(map, 0, sizeof map);
    put(0, 0, 17);
    set_nastas();
    EXPECT_TRUE(same(nasta[0], 0, 0, 0, 0, 1));
}

// Steps one frame at the given tick, the work bitmap cleared first.
void step(int at_tick = 0)
{
    tick = at_tick;
    clear_to_color(bmp, 0);
    move_nastas();
}

// The own cell's marker replaces both components each frame the corner point lies in it.
TEST_F(NastyTest, SteeringInPlay)
{
    put(11, 10, 28);                      // slow down, reached after 8 frames
    put(11, 14, 63);                      // fast left
    add_nasta(80, 80, 1);
    nasta[0].dx = 1;
    nasta[0].dy = 2;
    for (int k = 1; k < 8; k++)
        step();
    EXPECT_TRUE(same(nasta[0], 87, 94, 1, 2, 1));
    step();
    EXPECT_TRUE(same(nasta[0], 88, 96, 1, 2, 1)) << "a diagonal mover whose corner point skips the marker cell is not steered";
    memset(map, 0, sizeof map);
    put(11, 11, 28);
    put(11, 14, 63);
    nasta[0] = {80, 90, 1, 0, 1};
    for (int k = 0; k < 8; k++)
        step();
    EXPECT_TRUE(same(nasta[0], 88, 90, 0, 1, 1));
    step();
    EXPECT_TRUE(same(nasta[0], 88, 91, 0, 1, 1));
    for (int k = 0; k < 21; k++)
        step();
    EXPECT_TRUE(same(nasta[0], 88, 112, -2, 0, 1));
    step();
    EXPECT_TRUE(same(nasta[0], 86, 112, -2, 0, 1)) << "one pixel row left of the marker";
}

// The own cell truncates toward zero and is read unclamped: left of the screen is still
// column 0, above it the previous room's record, at y = 200 the room's name.
TEST_F(NastyTest, SteeringOffTheScreen)
{
    struct {
        const char *what;
        int room, x, y, dx, dy;
        int index, value;   // the byte of the map that holds the marker, or -1
        int ex, ey, edx, edy;
    } cases[] = {
        { "x -1 is column 0",     51,  1, 80, -2,  0, 51 * 1200 + 10 * 40 + 0,        29, -1, 80,  1,  0 },
        { "x -9 is column -1",    51, -7, 80, -2,  0, 51 * 1200 + 9 * 40 + 39,        29, -9, 80,  1,  0 },
        { "row -1: room before",  51, 16, -6,  0, -2, 50 * 1200 + 1160 + 2,           28, 16, -8,  0,  1 },
        { "y -7 is row 0",        51, 16, -5,  0, -2, 51 * 1200 + 2,                  30, 16, -7, -1,  0 },
        { "y 200: the name",      51, 16, 198, 0,  2, 51 * 1200 + NAME_OFFSET + 2,    29, 16, 200, 1,  0 },
        { "above room 0",          0, 16, -6,  0, -2, -1,                             0, 16, -8,  0, -2 },
        { "far off to the right", 99, 2000000, 0, 2, 0, -1,                           0, 2000002, 0, 2, 0 },
    };
    for (const auto &c : cases) {
        memset(map, 0, sizeof map);
        if (c.index >= 0)
            map[c.index] = (unsigned char)c.value;
        zarno.room = c.room;
        clear_nastas();
        add_nasta(0, 0, 1);
        nasta[0] = {c.x, c.y, c.dx, c.dy, 1};
        step();
        EXPECT_TRUE(same(nasta[0], c.ex, c.ey, c.edx, c.edy, 1))
            << c.what << ": " << nasta[0].x << "," << nasta[0].y << " " << nasta[0].dx << "," << nasta[0].dy;
    }
}

// Past y = 200 a nasty comes back at a random column above the screen in the same frame,
// x drawn first, and is steered and drawn there.
TEST_F(NastyTest, FallsBackInFromAbove)
{
    gwk_srandom(42);
    for (int i = 0; i < 1000; i++)
        gwk_random();
    long a = gwk_random() % 304, b = gwk_random() % 200, after = gwk_random();
    gwk_srandom(42);
    for (int i = 0; i < 1000; i++)
        gwk_random();
    add_nasta(0, 0, 1);
    nasta[0] = {40, 199, 1, 2, 1};
    nasta[1] = {40, 198, 1, 2, 2};       // reaches 200 exactly: stays
    step();
    EXPECT_TRUE(same(nasta[0], (int)a, -(int)b, 1, 2, 1));
    EXPECT_TRUE(same(nasta[1], 41, 200, 1, 2, 2));
    EXPECT_EQ(gwk_random(), after) << "two draws, no more";

    // steered where it lands: a fast-left marker in its new cell
    for (int seed = 0; seed < 50; seed++) {
        gwk_srandom(seed);
        int x = (int)(gwk_random() % 304), y = -(int)(gwk_random() % 200);
        memset(map, 0, sizeof map);
        if (y > -8) {
            put(x / 8, 0, 63);
            gwk_srandom(seed);
            nasta[0] = {40, 200, 0, 1, 1};
            nasta[1].type = 0;
            step();
            EXPECT_TRUE(same(nasta[0], x, y, -2, 0, 1)) << seed;
            EXPECT_EQ(getpixel(bmp, x + 8, y + 4), y + 4 >= 0 ? frame_color(12) : -1);
            return;
        }
    }
    FAIL() << "no seed lands a nasty in row 0";
}

// Frame numbers by animation mode and tick, read back from the colour each frame is painted in.
TEST_F(NastyTest, FrameNumbersAndSheetPositions)
{
    struct {
        int type, tick, dx, dy, f;   // f = -1: nothing drawn
    } cases[] = {
        // type tick dx dy  frame
        {  1,  0,  0,  0,  12 },
        {  1,  3,  0,  0,  12 },
        {  1,  4,  0,  0,  13 },
        {  1, 15,  0,  0,  15 },
        {  2,  8,  0,  0,  10 },
        {  4,  4,  1,  0,  25 },
        {  4,  4, -1,  0,  29 },     // the left-facing set
        {  4,  4,  0, -1,  25 },     // vertical movers face right
        {  4,  4, -1,  1,  29 },
        {  6, 12, -1,  0,  43 },     // mode 0 has no left set
        { 10, 12, -2,  0,  79 },
        { 12,  0,  0,  0,  80 },     // second panel
        { 14,  8, -1,  0, 102 },
        { 20, 12, -1,  0, 151 },
        { 21, 12, -1,  0, 152 },     // still
        { 23,  4,  0,  0, 154 },
        { 28,  0,  0,  0, 159 },
        { 29,  0,  0,  0, 160 },     // third panel
        { 31, 12, -1,  0, 183 },
        { 32,  0,  0,  0,  -1 },     // no table entry: nothing, then the player's frames
        { 33,  4,  0,  0,   0 },
        { 35,  8, -1,  0,   1 },
        { 36, 12,  0,  0,   2 },
    };
    for (const auto &c : cases) {
        clear_nastas();
        add_nasta(100, 100, c.type);
        nasta[0].dx = c.dx;
        nasta[0].dy = c.dy;
        step(c.tick);
        int x = 100 + c.dx, y = 100 + c.dy - 4;
        int color = c.f < 0 ? 0 : frame_color(c.f);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " tick " << c.tick << " dx " << c.dx);
        EXPECT_EQ(getpixel(bmp, x, y), color);
        EXPECT_EQ(getpixel(bmp, x + 15, y + 15), color);
        EXPECT_EQ(getpixel(bmp, x - 1, y), 0);
        EXPECT_EQ(getpixel(bmp, x + 16, y + 15), 0);
    }
}

TEST_F(NastyTest, DrawingOffsetsAndSlotOrder)
{
    // type 11 stands on its position like the player
    add_nasta(100, 100, 11);
    step();
    EXPECT_EQ(getpixel(bmp, 92, 80), frame_color(0));
    EXPECT_EQ(getpixel(bmp, 107, 95), frame_color(0));
    EXPECT_EQ(getpixel(bmp, 91, 80), 0);
    EXPECT_EQ(getpixel(bmp, 107, 96), 0);
    // a later slot covers an earlier one
    clear_nastas();
    add_nasta(100, 100, 1);
    add_nasta(104, 100, 2);
    step();
    EXPECT_EQ(getpixel(bmp, 102, 100), frame_color(12));
    EXPECT_EQ(getpixel(bmp, 106, 100), frame_color(8));
}

// Type 23 is the 32x32 sprite only in room 89, 8 pixels left and 8 higher.
TEST_F(NastyTest, LargeSpriteInRoom89)
{
    for (int room : {88, 89}) {
        zarno.room = room;
        clear_nastas();
        add_nasta(100, 100, 23);
        step();
        bool big = room == 89;
        EXPECT_EQ(getpixel(bmp, 92, 88), big ? BIG_COLOR : 0) << room;
        EXPECT_EQ(getpixel(bmp, 123, 119), big ? BIG_COLOR : 0) << room;
        EXPECT_EQ(getpixel(bmp, 100, 96), big ? BIG_COLOR : frame_color(154)) << room;
        EXPECT_EQ(getpixel(bmp, 91, 88), 0);
        EXPECT_EQ(getpixel(bmp, 124, 119), 0);
    }
}

// The nasty's drawn box against the player's frame, pixel by pixel, the frame's outer ring left out.
TEST_F(NastyTest, TouchTest)
{
    // player's box at (92, 80), frame 0 solid
    zarno.x = 100;
    zarno.y = 100;
    zarno.dir = 1;
    zarno.walkframe = 0;
    struct {
        const char *what;
        int type, room, nx, ny, tick, dead;   // nx, ny: where the sprite is drawn
    } cases[] = {
        { "full overlap",               1, 51,  92,  80, 0, 1 },
        { "right ring only",            1, 51, 107,  80, 0, 0 },
        { "one column inside right",    1, 51, 106,  80, 0, 1 },
        { "left ring only",             1, 51,  77,  80, 0, 0 },
        { "one column inside left",     1, 51,  78,  80, 0, 1 },
        { "bottom ring only",           1, 51,  92,  95, 0, 0 },
        { "one row inside bottom",      1, 51,  92,  94, 0, 1 },
        { "top ring only",              1, 51,  92,  65, 0, 0 },
        { "one row inside top",         1, 51,  92,  66, 0, 1 },
        { "corner ring only",           1, 51, 107,  95, 0, 0 },
        { "corner inside",              1, 51, 106,  94, 0, 1 },
        { "far away",                   1, 51, 200, 150, 0, 0 },
        { "invisible phase",           32, 51,  92,  80, 0, 0 },
        { "visible phase",             32, 51,  92,  80, 4, 1 },
        { "big sprite, far corner",    23, 89,  62,  50, 0, 1 },   // only its last pixel
        { "big sprite, beyond",        23, 89,  61,  50, 0, 0 },
        { "small box outside room 89", 23, 88,  62,  50, 0, 0 },
    };
    for (const auto &c : cases) {
        zarno.room = c.room;
        zarno.dead = 0;
        clear_nastas();
        bool big = c.room == 89 && c.type == 23;
        // the nasty's position from where its sprite is drawn
        add_nasta(big ? c.nx + 8 : c.nx, big ? c.ny + 12 : c.ny + 4, c.type);
        if (big) {
            // the large sprite solid only in its bottom-right pixel
            rectfill(sprites, 288, 208, 319, 239, 0);
            putpixel(sprites, 319, 239, BIG_COLOR);
        }
        step(c.tick);
        EXPECT_EQ(zarno.dead, c.dead) << c.what;
        rectfill(sprites, 288, 208, 319, 239, BIG_COLOR);
    }
}

// Transparent pixels on either side never touch: the nasty's, the player's frame, off the sheet.
TEST_F(NastyTest, TouchNeedsSolidPixelsOnBothSides)
{
    zarno.x = 100;
    zarno.y = 100;
    // nasty frame 12 with a single solid pixel, laid on the player's pixel (5, 6)
    rectfill(sprites, frame_x(12), frame_y(12), frame_x(12) + 15, frame_y(12) + 15, 0);
    putpixel(sprites, frame_x(12) + 3, frame_y(12) + 2, 7);
    struct {
        const char *what;
        int dir, walkframe, hole_x, hole_y, dead;
    } cases[] = {
        { "solid on solid",          1, 0, -1, -1, 1 },
        { "player's pixel clear",    1, 0,  5,  6, 0 },
        { "another pixel clear",     1, 0,  6,  6, 1 },
        { "walk frame 2",            1, 2, -1, -1, 1 },
        { "frame left of the sheet", 0, 0, -1, -1, 0 },
    };
    for (const auto &c : cases) {
        int pfx = (c.dir + c.walkframe - 1) * 16;
        if (c.hole_x >= 0)
            putpixel(sprites, pfx + c.hole_x, 32 + c.hole_y, 0);
        zarno.dir = c.dir;
        zarno.walkframe = c.walkframe;
        zarno.dead = 0;
        clear_nastas();
        add_nasta(92 + 5 - 3, 80 + 6 - 2 + 4, 1);
        step();
        EXPECT_EQ(zarno.dead, c.dead) << c.what;
        if (c.hole_x >= 0)
            putpixel(sprites, pfx + c.hole_x, 32 + c.hole_y, frame_color(pfx / 16));
    }
}

} // namespace
