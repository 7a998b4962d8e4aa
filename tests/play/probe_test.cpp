// The probe at the start of the player's step: the walk frame, the cells around him, and the
// neighbours at the room's edges that are not read again.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"

namespace {

struct ProbeTest : PlayTest {};

// Every cell of room 51 differs from its neighbours, so a probe of the wrong cell shows.
static int value_at(int col, int row)
{
    return 1 + col + 40 * (row % 6);
}

TEST_F(ProbeTest, CellsAroundTheFeetAndTheEdgesKeepTheirLastValue)
{
    const int KEPT = -1;   // the probe is not refreshed and keeps what it had
    struct {
        int x, y, dir;
        int footcol, footrow, rightcol, leftcol, bodyrow, headrow, walkframe;
        int footleft, footright;   // column read, or KEPT
    } cases[] = {
        //  x    y  dir  foot  row right left body head  frame  footleft footright
        { 100, 120, 1,   12,  15,  13,  12,  14,  12,    3,     11,      13 },
        { 100, 120, 5,   12,  15,  13,  12,  14,  12,    1,     11,      13 },
        {  96,  17, 1,   12,   2,  12,  11,   1,   0,    1,     11,      13 },
        {  97,  18, 5,   12,   2,  12,  11,   1,   0,    3,     11,      13 },
        { 103, 198, 1,   12,  24,  13,  12,  24,  22,    0,     11,      13 },
        {   4, 100, 1,    0,  12,   1,   0,  12,  10,    3,   KEPT,       1 },
        {   7, 100, 5,    0,  12,   1,   0,  12,  10,    0,   KEPT,       1 },
        {   8, 100, 1,    1,  12,   1,   0,  12,  10,    1,      0,       2 },
        { 311, 100, 1,   38,  12,  39,  38,  12,  10,    0,     37,      39 },
        { 312, 100, 1,   39,  12,  39,  38,  12,  10,    1,     38,    KEPT },
        { 315, 100, 5,   39,  12,  39,  38,  12,  10,    2,     38,    KEPT },
    };
    memset(map, 0, sizeof map);
    for (int row = 0; row < ROOM_ROWS; row++)
        for (int col = 0; col < ROOM_COLS; col++)
            map[51 * ROOM_SIZE + ROOM_COLS * row + col] = (unsigned char)value_at(col, row);
    const int base = 51 * ROOM_SIZE;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dir " << c.dir);
        init_zarno();
        zarno.x = c.x;
        zarno.y = c.y;
        zarno.dir = c.dir;
        zarno.footleft = zarno.footright = 250;   // left by an earlier frame
        zarno_probe();
        EXPECT_EQ(zarno.roombase, base);
        EXPECT_EQ(zarno.xoff, c.x % 8);
        EXPECT_EQ(zarno.walkframe, c.walkframe);
        EXPECT_EQ(zarno.footcol, c.footcol);
        EXPECT_EQ(zarno.footrow, c.footrow);
        EXPECT_EQ(zarno.rightcol, c.rightcol);
        EXPECT_EQ(zarno.leftcol, c.leftcol);
        EXPECT_EQ(zarno.bodyrow, c.bodyrow);
        EXPECT_EQ(zarno.headrow, c.headrow);
        EXPECT_EQ(zarno.headidx, base + ROOM_COLS * c.headrow + c.footcol);
        EXPECT_EQ(zarno.rightidx, base + ROOM_COLS * c.bodyrow + c.rightcol);
        EXPECT_EQ(zarno.leftidx, base + ROOM_COLS * c.bodyrow + c.leftcol);
        EXPECT_EQ(zarno.foot, value_at(c.footcol, c.footrow));
        EXPECT_EQ(zarno.footup, value_at(c.footcol, c.footrow - 1));
        EXPECT_EQ(zarno.footleft, c.footleft == KEPT ? 250 : value_at(c.footleft, c.footrow));
        EXPECT_EQ(zarno.footright, c.footright == KEPT ? 250 : value_at(c.footright, c.footrow));
    }
}

} // namespace
