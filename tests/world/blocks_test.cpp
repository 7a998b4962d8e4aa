// The block property table: what each kind of cell means, and the two ways its layer is read.
// SPDX-License-Identifier: MIT
#include "world_fixture.h"
#include <algorithm>
#include <iterator>

namespace {

bool same_entry(const BLOCKDAT &a, const BLOCKDAT &b)
{
    return a.background == b.background && a.passable == b.passable && a.kind == b.kind && a.ramp == b.ramp &&
           a.layer == b.layer;
}

// What each kind of cell means for the player, for every cell value.
TEST(Blocks, EveryCellValueBehavesAsItsKindMeans)
{
    init_blockdat();
    EXPECT_EQ(blokki, 160);
    for (int v = 0; v < 256; v++) {
        SCOPED_TRACE(v);
        const BLOCKDAT &b = block[v];
        // what he touches he walks into: items and deadly cells are open and hold nobody up
        if (b.kind == KIND_ITEM || b.kind == KIND_DEADLY) {
            EXPECT_NE(b.passable, PASS_WALL);
            EXPECT_EQ(b.background, BACK_AIR);
        }
        // conveyors and slopes are floors he stands on, never walls
        if (b.kind == KIND_CONVEYOR_LEFT || b.kind == KIND_CONVEYOR_RIGHT || b.ramp != RAMP_NONE) {
            EXPECT_EQ(b.background, BACK_FLOOR);
            EXPECT_NE(b.passable, PASS_WALL);
        }
        // a wall always has a solid top
        if (b.passable == PASS_WALL) {
            EXPECT_EQ(b.background, BACK_FLOOR);
        }
        // nasty starts and markers are never drawn and never in his way, and only they are so
        EXPECT_EQ(is_invisible(v), b.passable == PASS_START);
        if (is_invisible(v)) {
            EXPECT_EQ(b.background, BACK_AIR);
            EXPECT_EQ(b.kind, KIND_PLAIN);
        }
        // the values past the sheet's 160 tiles are plain walls
        if (v >= 160) {
            EXPECT_TRUE(same_entry(b, block[255]));
            EXPECT_EQ(b.passable, PASS_WALL);
            EXPECT_EQ(b.kind, KIND_PLAIN);
        }
    }
    EXPECT_EQ(block[0].background, BACK_AIR);               // the empty cell
    EXPECT_NE(block[0].passable, PASS_WALL);
    EXPECT_EQ(block[SAFE_LANDING].passable, PASS_WALL);     // the cushion is a wall to land on
    EXPECT_EQ(block[SAFE_LANDING].background, BACK_FLOOR);
    int hover = 0;
    for (int v = 0; v < 256; v++)
        hover += block[v].background == BACK_HOVER;
    EXPECT_EQ(hover, 1);
    EXPECT_EQ(block[32].background, BACK_HOVER);
}

// The slopes come in pairs of tiles, one rising each way; the conveyors one each way.
TEST(Blocks, SlopesPairUpAndConveyorsRunBothWays)
{
    init_blockdat();
    std::vector<int> up_left, up_right, left, right;
    for (int v = 0; v < 256; v++) {
        if (block[v].ramp == RAMP_UP_LEFT)
            up_left.push_back(v);
        if (block[v].ramp == RAMP_UP_RIGHT)
            up_right.push_back(v);
        if (block[v].kind == KIND_CONVEYOR_LEFT)
            left.push_back(v);
        if (block[v].kind == KIND_CONVEYOR_RIGHT)
            right.push_back(v);
    }
    ASSERT_EQ(up_left.size(), up_right.size());
    EXPECT_EQ(up_left.size(), 3u);
    for (size_t i = 0; i < up_left.size(); i++)
        EXPECT_EQ(up_right[i], up_left[i] + 1) << "the slope pair of tile " << up_left[i];
    EXPECT_EQ(left, std::vector<int>{ 66 });
    EXPECT_EQ(right, std::vector<int>{ 67 });
}

// A game that scribbled on the table gets it back whole at the next start (entries 160 on are
// never written).
TEST(Blocks, TheTableIsTheSameInTheNextGame)
{
    init_blockdat();
    std::vector<BLOCKDAT> first(block, block + 256);
    block[5].kind = KIND_DEADLY;
    block[131].ramp = RAMP_NONE;
    init_blockdat();
    init_blockdat();
    EXPECT_EQ(blokki, 160);
    for (int v = 0; v < 256; v++)
        EXPECT_TRUE(same_entry(block[v], first[(size_t)v])) << v;
}

using BlocksTest = WorldTest;

// The player reads entry v for cell value v; the drawing reads the layer of entry v - 1.
TEST_F(BlocksTest, ReadByCellValue)
{
    const int back[] = {4, 10, 11, 16, 37, 81, 82, 83, 84, 130, 131, 142, 159, 160};
    for (int v = 1; v < 256; v++) {
        bool listed = std::find(std::begin(back), std::end(back), v) != std::end(back);
        EXPECT_EQ(block[v - 1].layer, listed ? 1 : 0) << "cell value " << v;
    }
    const int items[] = {44, 45, 46, 47, 48, 49, 75, 76, 77, 78, 89, 90, 91, 92, 116};
    const int deadly[] = {14, 33, 64, 71, 98, 99};
    for (int v = 0; v < 256; v++) {
        int kind = 0;
        if (std::find(std::begin(items), std::end(items), v) != std::end(items))
            kind = 1;
        if (std::find(std::begin(deadly), std::end(deadly), v) != std::end(deadly))
            kind = 2;
        if (v == 67)
            kind = 3;
        if (v == 66)
            kind = 4;
        if (v == 69)
            kind = 5;
        EXPECT_EQ(block[v].kind, kind) << "cell value " << v;
        // the cells that place or steer nasties are open air to the player
        if (places_or_steers(v)) {
            EXPECT_EQ(block[v].background, 1) << v;
            EXPECT_EQ(block[v].passable, 9) << v;
        }
    }
    EXPECT_EQ(block[32].background, 10);    // the hover block
    EXPECT_EQ(block[160].background, 0);    // a wall with a solid top, drawn in the back layer
    EXPECT_EQ(block[160].passable, 0);
}

} // namespace
