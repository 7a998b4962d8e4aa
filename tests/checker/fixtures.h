// The checker's fixture worlds: sheets drawn in the test, a boxed-in start room, cells by hand.
// SPDX-License-Identifier: MIT
#pragma once
#include "headless.h"
#include "world_check.h"
#include <string.h>

// Cell values the fixtures use.
enum { EMPTY = 0, WALL = 1, GEM = 44, COIN = 45, CUSHION = 80, LAVA = 99 };

inline unsigned char world[MAP_SIZE];

// Every tile and every player frame solid, so only the geometry and the sprite's outer ring decide.
inline void solid_sheets(void)
{
    headless_once();
    if (!blocks)
        blocks = create_bitmap_ex(8, 320, 232);
    if (!sprites)
        sprites = create_bitmap_ex(8, 416, 240);
    clear_to_color(blocks, 1);
    clear_to_color(sprites, 0);
    rectfill(sprites, 0, 32, 127, 47, 1);
}

// An item tile showing one pixel in column i, row 4, in both shades.
inline void one_pixel_tile(int value, int i)
{
    int t = value - 1, x = 8 * (t % 40), y = 200 + 8 * (t / 40);
    rectfill(blocks, x, y, x + 7, y + 7, 0);
    rectfill(blocks, x, y - 32, x + 7, y - 32 + 7, 0);
    putpixel(blocks, x + i, y + 4, 1);
    putpixel(blocks, x + i, y - 32 + 4, 1);
}

inline void put(int room, int col, int row, int v)
{
    world[room * ROOM_SIZE + row * ROOM_COLS + col] = (unsigned char)v;
}

inline int index_of(int room, int col, int row)
{
    return room * ROOM_SIZE + row * ROOM_COLS + col;
}

// Room 51 boxed in by walls, a floor under the start point at row 15 (Zarno stands at (290, 120)).
inline void start_room(void)
{
    memset(world, 0, sizeof world);
    for (int c = 0; c < ROOM_COLS; c++) {
        put(51, c, 0, WALL);
        put(51, c, 15, WALL);
    }
    for (int r = 0; r < 15; r++) {
        put(51, 0, r, WALL);
        put(51, 39, r, WALL);
    }
}

