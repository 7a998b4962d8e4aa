// Room drawing: the two layers, cells never drawn, shades, the flickering block and row 0.
// SPDX-License-Identifier: MIT
#include "world_fixture.h"
#include <vector>

namespace {

using DrawTest = WorldTest;

// Colour at the middle of cell (col, row) as drawn.
int cell_pixel(int col, int row) { return getpixel(bmp, col * 8 + 4, row * 8); }

TEST_F(DrawTest, EachCellInTheLayerOfTheEntryBeforeIt)
{
    struct {
        int value, layer;
    } cases[] = {
        // value layer
        {   1, 0 },
        {   4, 1 },
        {  10, 1 },   // entry 9
        {  11, 1 },   // entry 10, though entry 11 is front
        {  12, 0 },
        { 142, 1 },
        { 158, 0 },   // entry 157, though entry 158 is back
        { 159, 1 },
        { 160, 1 },
    };
    for (const auto &c : cases) {
        for (int layer = 0; layer < 2; layer++) {
            memset(map, 0, sizeof map);
            clear_to_color(bmp, 0);
            put(5, 5, c.value);
            put(6, 5, c.value, zarno.room + 1);   // another room is not drawn
            draw_map(layer);
            EXPECT_EQ(cell_pixel(5, 5), layer == c.layer ? tile_color(c.value - 1) : 0)
                << "value " << c.value << " pass " << layer;
            EXPECT_EQ(cell_pixel(6, 5), 0);
        }
    }
}

// The layer is read from the table as it stands at each pass, whoever wrote it and however:
// a write straight into block[] between two frames moves the cell to the other pass.
TEST_F(DrawTest, ADirectWriteToTheTableIsDrawn)
{
    put(5, 5, 12);   // entry 11: the front layer
    for (int round = 0; round < 3; round++) {
        for (int layer : { LAYER_BACK, LAYER_FRONT, LAYER_BACK }) {
            clear_to_color(bmp, 0);
            draw_map(layer);
            EXPECT_EQ(cell_pixel(5, 5), block[11].layer == layer ? tile_color(11) : 0)
                << "round " << round << " pass " << layer;
        }
        block[11].layer = block[11].layer == LAYER_FRONT ? LAYER_BACK : LAYER_FRONT;
    }
}

// The empty cell and the cells that place or steer nasties are never drawn; every other value
// of the sheet's 160 tiles is drawn in one of the two passes.
TEST_F(DrawTest, EmptyStartAndMarkerCellsAreNeverDrawn)
{
    std::vector<int> hidden, shown;
    for (int v = 0; v < 256; v++)
        (v == 0 || places_or_steers(v) ? hidden : shown).push_back(v);
    EXPECT_EQ(hidden.size(), 1u + 10 + 4 + 10 + 4 + 8 + 8) << "the empty cell, 36 starts, 8 markers";
    int col = 0, row = 0;
    for (int v : hidden) {
        put(col++, row, v);
        if (col == 40) {
            col = 0;
            row += 2;
        }
    }
    draw_map(0);
    draw_map(1);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(getpixel(bmp, x, y), 0) << x << "," << y;
    for (int v : shown) {
        if (v > 160)
            break;
        memset(map, 0, sizeof map);
        clear_to_color(bmp, 0);
        put(5, 5, v);
        draw_map(0);
        draw_map(1);
        EXPECT_NE(cell_pixel(5, 5), 0) << "value " << v << " is drawn";
    }
}

// The shade comes from the cell's position, whatever the room.
TEST_F(DrawTest, ShadeOffsetByPosition)
{
    vari[3 * 40 + 7] = 32;
    put(7, 3, 2);
    put(8, 3, 2);
    draw_map(0);
    EXPECT_EQ(cell_pixel(7, 3), shade_color(1));
    EXPECT_EQ(cell_pixel(8, 3), tile_color(1));
    zarno.room = 98;
    put(7, 3, 2);
    clear_to_color(bmp, 0);
    draw_map(0);
    EXPECT_EQ(cell_pixel(7, 3), shade_color(1)) << "the same shade in another room";
}

// Only the lower half of row 0 is on the screen; row 24 runs into the status line's rows.
TEST_F(DrawTest, TilesSitFourPixelsHigh)
{
    for (int k = 0; k < 8; k++)
        hline(blocks, 8, 200 + k, 15, 100 + k);   // tile 1, a colour per pixel row
    put(1, 0, 2);
    put(2, 24, 2);
    draw_map(0);
    for (int y = 0; y < 4; y++)
        EXPECT_EQ(getpixel(bmp, 8, y), 104 + y) << y;
    EXPECT_EQ(getpixel(bmp, 8, 4), 0);
    EXPECT_EQ(getpixel(bmp, 16, 187), 0);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(getpixel(bmp, 16, 188 + k), 100 + k) << k;
}

// Each row of value 33 moves 0 or 1 pixel left by its own random draw, in draw order.
TEST_F(DrawTest, FlickeringBlockRowsJitterLeftOnly)
{
    int sx = 32 * 8 % 320, sy = 200;   // tile 32
    for (int k = 0; k < 8; k++) {
        putpixel(blocks, sx, sy + k, 200);
        hline(blocks, sx + 1, sy + k, sx + 7, 201);
    }
    vari[4 * 40 + 10] = 32;            // never shaded
    put(10, 4, 33);
    put(20, 9, 33);
    for (int round = 0; round < 20; round++) {
        clear_to_color(bmp, 0);
        gwk_srandom(round);
        draw_map(1);
        EXPECT_EQ(getpixel(bmp, 80, 30), 0) << "value 33 is in the front layer";
        draw_map(0);
        gwk_srandom(round);
        for (int cell = 0; cell < 2; cell++) {
            int dx = cell ? 160 : 80, dy = cell ? 68 : 28;
            for (int k = 0; k < 8; k++) {
                int s = (int)(gwk_random() % 2);
                EXPECT_EQ(getpixel(bmp, dx - s, dy + k), 200) << "row " << k;
                EXPECT_EQ(getpixel(bmp, dx + 7 - s, dy + k), 201);
                EXPECT_EQ(getpixel(bmp, dx + 7, dy + k), s ? 0 : 201);
            }
        }
    }
}

} // namespace
