// Items and deadly blocks: pixel-exact touches against the player's sprite, one frame at a time.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"
#include <vector>

namespace {

struct ScanTest : PlayTest {};

struct Cell {
    int col, row, v;
};

enum Paint {
    SOLID,             // the fixture's solid tiles and sprite
    TILE_TOP_ROW,      // the item tile (value 44) drawn only in its top pixel row
    SPRITE_LEFT_ONLY,  // the player's frames transparent from column 11 on
    SHADE_SHOWN,       // the item tile drawn only in the shade its position shows
    SHADE_NOT_SHOWN,   // the item tile drawn only in the other shade
};

struct ScanCase {
    const char *what;
    int x;                     // the player stands at (x, 120) on the floor of row 15
    std::vector<Cell> cells;
    Paint paint;
    int items;                 // collected in the frame
    int deaths;
    std::vector<bool> cleared; // per cell: emptied in map
};

static void paint(Paint p, const std::vector<Cell> &cells)
{
    const int item_tile = 43;
    int tx = 8 * (item_tile % 40), ty = 200 + 8 * (item_tile / 40);
    switch (p) {
    case SOLID:
        break;
    case TILE_TOP_ROW:
        PlayTest::paint_tile(item_tile, 0);
        hline(blocks, tx, ty, tx + 7, TILE_COLOR);
        hline(blocks, tx, ty - 32, tx + 7, TILE_COLOR);
        break;
    case SPRITE_LEFT_ONLY:
        for (int k = 0; k < 8; k++)
            rectfill(sprites, 16 * k + 11, 32, 16 * k + 15, 47, 0);
        break;
    case SHADE_SHOWN:
    case SHADE_NOT_SHOWN: {
        // the shade pattern is the same in every game: look up the item's own position
        re_vari();
        int s = vari[ROOM_COLS * cells[0].row + cells[0].col];
        int drawn = p == SHADE_SHOWN ? s : 32 - s;
        PlayTest::paint_tile(item_tile, 0);
        rectfill(blocks, tx, ty - drawn, tx + 7, ty - drawn + 7, TILE_COLOR);
        break;
    }
    }
}

TEST_F(ScanTest, TouchesAreDrawnPixelsMeetingInsideTheRing)
{
    const ScanCase cases[] = {
        // what                       x    cells                               paint             items deaths cleared
        { "item beside the body",     100, { { 13, 14, 44 } },                 SOLID,            1, 0, { true } },
        { "right ring only",           97, { { 13, 14, 44 } },                 SOLID,            0, 0, { false } },
        { "left ring only",            95, { { 10, 14, 44 } },                 SOLID,            0, 0, { false } },
        { "top ring only",            100, { { 12, 13, 44 } },                 TILE_TOP_ROW,     0, 0, { false } },
        { "transparent sprite part",  100, { { 13, 14, 44 } },                 SPRITE_LEFT_ONLY, 0, 0, { false } },
        { "shade shown is tested",    100, { { 13, 14, 44 } },                 SHADE_SHOWN,      1, 0, { true } },
        { "shade not shown",          100, { { 13, 14, 44 } },                 SHADE_NOT_SHOWN,  0, 0, { false } },
        { "two items in one frame",   100, { { 13, 14, 44 }, { 11, 14, 116 } }, SOLID,           2, 0, { true, true } },
        { "item and deadly",          100, { { 13, 14, 75 }, { 11, 14, 14 } }, SOLID,            1, 1, { true, false } },
        { "deadly beside the body",   100, { { 13, 14, 99 } },                 SOLID,            0, 1, { false } },
        { "other kinds untouched",    100, { { 13, 14, 12 }, { 11, 14, 66 }, { 12, 13, 67 }, { 13, 13, 69 } },
                                                                               SOLID,            0, 0, { false, false, false, false } },
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        row_of(51, 15, 0, 39, 1);
        for (const Cell &cell : c.cells)
            put(51, cell.col, cell.row, cell.v);
        paint(c.paint, c.cells);
        int items_after = -1;
        play([&](int f) {
            if (f == 1)
                place(c.x, 120);
            items_after = zarno.items;
            return f < 2;
        });
        EXPECT_EQ(items_after, c.items);
        EXPECT_EQ(effects().collects, c.items);
        EXPECT_EQ(effects().deaths, c.deaths);
        for (size_t i = 0; i < c.cells.size(); i++)
            EXPECT_EQ(map_at(51, c.cells[i].col, c.cells[i].row), c.cleared[i] ? 0 : c.cells[i].v)
                << "cell " << i;
    }
}

TEST_F(ScanTest, CollectedItemsStayCollectedUntilTheNextGame)
{
    row_of(51, 15, 0, 39, 1);
    row_of(52, 15, 0, 39, 1);
    put(51, 13, 14, 44);
    play([&](int f) {
        if (f == 1)
            place(100, 120);
        if (f == 2)
            place(4, 120, 1, 52);      // to the next room and back: the cell stays empty
        if (f == 3)
            place(100, 120, 1, 51);
        return f < 5;
    });
    EXPECT_EQ(zarno.items, 1);
    EXPECT_EQ(map_at(51, 13, 14), 0);
    // a new game copies the world again: the item is back
    int back = -1;
    play([&](int) {
        back = map_at(51, 13, 14);
        return false;
    });
    EXPECT_EQ(back, 44);
}

} // namespace
