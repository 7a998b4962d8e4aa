// The animated tiles: a conveyor's tile turns the way the belt carries, two scenery tiles turn
// too, each one pixel a frame in both shades, and nothing else on the sheet moves.
// SPDX-License-Identifier: MIT
#include "world_fixture.h"
#include <map>
#include <utility>

namespace {

using TilesTest = WorldTest;

// Top-left corner of cell value v's tile in a shade (0 first, 1 second) of the block sheet.
int tile_x(int v) { return ((v - 1) % 40) * 8; }
int tile_y(int v, int shade) { return 200 + ((v - 1) / 40) * 8 - 32 * shade; }

// A value for every pixel of every tile, so a turn in any direction shows.
int original(int shade, int i, int j) { return 1 + i + 8 * j + 64 * shade; }

// Whether the tile shows itself turned by k pixels in (dx, dy), with wrap-around.
bool turned(int v, int shade, int k, std::pair<int, int> d)
{
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 8; i++) {
            int oi = ((i - k * d.first) % 8 + 8) % 8, oj = ((j - k * d.second) % 8 + 8) % 8;
            if (getpixel(blocks, tile_x(v) + i, tile_y(v, shade) + j) != original(shade, oi, oj))
                return false;
        }
    return true;
}

TEST_F(TilesTest, ConveyorsTurnTheWayTheyCarryAndEachTurningTileIsBackAfterEight)
{
    for (int v = 1; v <= 160; v++)
        for (int shade = 0; shade < 2; shade++)
            for (int j = 0; j < 8; j++)
                for (int i = 0; i < 8; i++)
                    putpixel(blocks, tile_x(v) + i, tile_y(v, shade) + j, original(shade, i, j));
    BITMAP *before = create_bitmap(320, 232);
    blit(blocks, before, 0, 0, 0, 0, 320, 232);

    // the belts by their kind; the scenery that turns besides them
    std::map<int, std::pair<int, int>> turning = {
        { 82, { 1, 0 } },   // right
        { 88, { 0, 1 } },   // down
    };
    for (int v = 1; v <= 160; v++) {
        if (block[v].kind == KIND_CONVEYOR_RIGHT)
            turning[v] = { 1, 0 };
        if (block[v].kind == KIND_CONVEYOR_LEFT)
            turning[v] = { -1, 0 };
    }
    ASSERT_EQ(turning.size(), 4u) << "one belt each way";

    for (int k = 1; k <= 8; k++) {
        skrollaa();
        for (int v = 1; v <= 160; v++)
            for (int shade = 0; shade < 2; shade++) {
                auto it = turning.find(v);
                std::pair<int, int> way = it == turning.end() ? std::make_pair(0, 0) : it->second;
                // at the eighth frame a turning tile is whole again
                ASSERT_TRUE(turned(v, shade, k, way)) << "value " << v << " shade " << shade << " frame " << k;
            }
    }
    // nothing else on the sheet changed, the scratch area aside
    for (int y = 0; y < 232; y++)
        for (int x = 0; x < 320; x++) {
            if (x >= 7 && x <= 16 && y >= 32 && y <= 40)
                continue;
            ASSERT_EQ(getpixel(blocks, x, y), getpixel(before, x, y)) << x << "," << y;
        }
    destroy_bitmap(before);
}

} // namespace
