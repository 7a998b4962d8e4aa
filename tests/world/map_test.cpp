// The map accessors: reads at the edges of a room and of the whole map.
// SPDX-License-Identifier: MIT
#include "world_fixture.h"

namespace {

using MapTest = WorldTest;

TEST_F(MapTest, GetMapReadsInsideAndFindsEmptyOutside)
{
    map[0] = 7;
    map[MAP_SIZE - 1] = 200;
    EXPECT_EQ(get_map(0), 7);
    EXPECT_EQ(get_map(MAP_SIZE - 1), 200);  // unsigned: the last byte of room 99's record
    EXPECT_EQ(get_map(-1), 0);
    EXPECT_EQ(get_map(MAP_SIZE), 0);
    EXPECT_EQ(get_map(-2000000000), 0);
}

// Inside the map the linear index is read unclamped: edges reach neighbouring rows, the name
// and earlier rooms; outside the whole map a read finds an empty cell.
TEST_F(MapTest, GetBlockReadsTheLinearIndex)
{
    const int r = 51;
    put(10, 10, 1, r);
    put(39, 4, 42, r);                          // column -1 of row 5
    put(0, 6, 43, r);                           // column 40 of row 5
    memcpy(&map[r * ROOM_SIZE + NAME_OFFSET], "Cave_", 5);
    map[(r - 1) * ROOM_SIZE + 1160 + 3] = 29;   // row -1 of room r is the end of room r - 1
    map[0] = 30;
    map[MAP_SIZE - 1] = 255;
    struct {
        int col, row, room, expect;
    } cases[] = {
        // col  row  room  result
        {  10,  10,  r,     0 },           // value 1 is tile 0
        {  11,  10,  r,    -1 },           // empty
        {  -1,   5,  r,    41 },
        {  40,   5,  r,    42 },
        {   0,  25,  r,   'C' - 1 },       // the name
        {   4,  25,  r,   '_' - 1 },
        {   3,  -1,  r,    28 },
        {   0,   0,  0,    29 },
        {  39,  24, 99,   -1 },            // the last cell of room 99 is empty
        {  39,  29, 99,   254 },           // the last byte of the map
        {  -1,   0,  0,    -1 },           // before the map
        {   0,  -1,  0,    -1 },
        {  40,  29, 99,    -1 },           // after the map
        {   0,   0, 100,   -1 },
        {   0, -2000000000, 0, -1 },       // far off: no wrap-around into the map
        { 2000000000, 2000000000, 2000000000, -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(get_block(c.col, c.row, c.room), c.expect) << c.col << "," << c.row << " room " << c.room;
}

} // namespace
