// Test support for the world: tiny block and sprite sheets painted by the test, an empty map.
// SPDX-License-Identifier: MIT
#pragma once
#include "headless.h"
#include <cstring>

// Colour of tile t's first shade and of its second shade, both solid, never 0.
inline int tile_color(int t) { return t % 160 + 1; }
inline int shade_color(int t) { return (t + 80) % 160 + 1; }

// Colour of sprite frame f (0..239) and of the large sprite.
inline int frame_color(int f) { return f + 1; }
#define BIG_COLOR 250

// Top-left corner of sprite frame f: three panels of 8 x 10 frames from y = 32.
inline int frame_x(int f) { return 144 * (f / 80) + 16 * (f % 8); }
inline int frame_y(int f) { return 32 + 16 * ((f % 80) / 8); }

struct WorldTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        blocks = create_bitmap(320, 232);
        clear_to_color(blocks, 0);
        for (int t = 0; t < 160; t++) {
            int x = (t % 40) * 8, y = 200 + (t / 40) * 8;
            rectfill(blocks, x, y, x + 7, y + 7, tile_color(t));
            rectfill(blocks, x, y - 32, x + 7, y - 25, shade_color(t));
        }
        sprites = create_bitmap(416, 240);
        clear_to_color(sprites, 0);
        for (int f = 0; f < 240; f++)
            rectfill(sprites, frame_x(f), frame_y(f), frame_x(f) + 15, frame_y(f) + 15, frame_color(f));
        rectfill(sprites, 288, 208, 319, 239, BIG_COLOR);
        bmp = create_bitmap(320, 200);
        clear_to_color(bmp, 0);
        memset(map, 0, sizeof map);
        memset(vari, 0, sizeof vari);
        memset(&zarno, 0, sizeof zarno);
        // the player well away from anything, facing right, first walk frame
        zarno.x = -1000;
        zarno.y = -1000;
        zarno.dir = 1;
        zarno.room = 51;
        tick = 0;
        init_blockdat();
        init_frames();
        clear_nastas();
    }
    void TearDown() override
    {
        destroy_bitmap(blocks);
        destroy_bitmap(sprites);
        destroy_bitmap(bmp);
        blocks = sprites = bmp = nullptr;
    }
    static void put(int col, int row, int v, int room = -1)
    {
        map[(room < 0 ? zarno.room : room) * ROOM_SIZE + row * ROOM_COLS + col] = (unsigned char)v;
    }

    // Whether cell value v places a nasty or steers one beside it: put next to a new nasty in
    // an empty room, a steering cell gives it a step. Leaves the room and the nasties empty.
    static bool places_or_steers(int v)
    {
        if (nasty_start_type(v) != 0)
            return true;
        memset(&map[zarno.room * ROOM_SIZE], 0, ROOM_COLS * ROOM_ROWS);
        put(11, 10, v);
        clear_nastas();
        add_nasta(10 * 8, 10 * 8, 1);
        bool steered = nasta[0].dx != 0 || nasta[0].dy != 0;
        clear_nastas();
        put(11, 10, 0);
        return steered;
    }
};
