// Test support for play: tiny sheets painted by the test, a fixture world in maptmp, and
// whole games driven frame by frame through the pacing hook.
// SPDX-License-Identifier: MIT
#pragma once
#include "block_font.h"
#include "headless.h"
#include <cstring>
#include <functional>

// Colours the fixture sheets are painted in.
#define PLAYER_COLOR 49
#define TILE_COLOR   100     // every tile, both shades

struct Effects {
    int collects = 0;        // collect sample started (own pitch)
    int deaths = 0;          // die sample started (twice the pitch)
};

inline Effects &effects(void)
{
    static Effects e;
    return e;
}

// The calendar clock the game reads; tests move it on.
inline long &fake_clock(void)
{
    static long t;
    return t;
}

inline int &presents(void)
{
    static int n;
    return n;
}

struct PlayTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        reset();
    }

    void TearDown() override
    {
        reset_hooks();
        clear_keys();
        free_sheets();
    }

    static void free_sheets(void)
    {
        BITMAP **sheets[] = { &bmp, &sprites, &blocks, &gwkfont };
        for (BITMAP **b : sheets) {
            if (*b)
                destroy_bitmap(*b);
            *b = nullptr;
        }
    }

    // A fresh fixture world, sheets and hooks; a table of cases calls it before each case.
    static void reset(void)
    {
        free_sheets();
        clear_keys();
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        clear_to_color(bmp, 0);
        // the player's eight frames, solid to their edges so the outer ring is drawn too
        sprites = create_bitmap(416, 240);
        clear_to_color(sprites, 0);
        for (int k = 0; k < 8; k++)
            rectfill(sprites, 16 * k, 32, 16 * k + 15, 47, PLAYER_COLOR);
        blocks = create_bitmap(320, 232);
        clear_to_color(blocks, 0);
        for (int t = 0; t < 160; t++)
            paint_tile(t, TILE_COLOR);
        // glyphs are solid blocks in their own character code
        gwkfont = make_block_font();
        memset(maptmp, 0, sizeof maptmp);
        for (int r = 0; r < ROOM_COUNT; r++)
            memset(&maptmp[r * ROOM_SIZE + NAME_OFFSET], '_', NAME_LEN);
        for (int i = 0; i < PAL_SIZE; i++)
            pal[i] = RGB{ 10, 20, 30, 0 };
        set_pal(pal);
        effects() = Effects();
        sfx_hook = [](SAMPLE *, int freq) {
            if (freq == 2000)
                effects().deaths++;
            else
                effects().collects++;
        };
        fake_clock() = 1000;
        seconds_hook = [] { return fake_clock(); };
        presents() = 0;
        present_hook = [] { presents()++; };
        joystik = 0;
        // as a game leaves it: whatever runs on its own starts from the same draws
        gwk_srandom(42);
        use_dat_password();
    }

    // Both shades of tile t in one colour (0 leaves it transparent).
    static void paint_tile(int t, int color)
    {
        int x = (t % 40) * 8, y = 200 + (t / 40) * 8;
        rectfill(blocks, x, y, x + 7, y + 7, color);
        rectfill(blocks, x, y - 32, x + 7, y - 25, color);
    }

    static void put(int room, int col, int row, int v)
    {
        maptmp[room * ROOM_SIZE + row * ROOM_COLS + col] = (unsigned char)v;
    }

    static void row_of(int room, int row, int c0, int c1, int v)
    {
        for (int c = c0; c <= c1; c++)
            put(room, c, row, v);
    }

    static int map_at(int room, int col, int row)
    {
        return map[room * ROOM_SIZE + row * ROOM_COLS + col];
    }

    static void name(int room, const char *text)
    {
        memcpy(&maptmp[room * ROOM_SIZE + NAME_OFFSET], text, strlen(text) < NAME_LEN ? strlen(text) : NAME_LEN);
    }

    // Puts the player standing (or hanging) at (x, y), as if he had entered the room there.
    static void place(int x, int y, int dir = 1, int room = -1)
    {
        zarno.x = x;
        zarno.y = y;
        zarno.dir = dir;
        if (room >= 0)
            zarno.room = room;
        zarno.airborne = 0;
        zarno.vy = zarno.vx = zarno.aircount = zarno.airanim = 0;
        zarno.respawnx = x;
        zarno.respawny = y;
    }

    static void hold(int k, bool down = true)
    {
        key[k] = down ? 1 : 0;
    }

    // Plays one game on maptmp. `after` runs after each frame shown, numbered from 1: it may
    // look at the state, set keys for the next frame or move the player, and returns false to
    // hold ESC, which ends the game. Retraces of the death flash and of the message boxes are
    // not frames (a pause box is counted as the end of its frame).
    static int play(std::function<bool(int)> after, int max_frames = 3000)
    {
        int frames = 0, last_presents = 0, last_tick = -1;
        bool ended = false;
        install_tick_step([&](long) {
            bool shown = presents() != last_presents;
            last_presents = presents();
            if (ended || !shown || tick == last_tick)
                return;
            last_tick = tick;
            frames++;
            if (!after(frames) || frames >= max_frames) {
                if (frames >= max_frames)
                    ADD_FAILURE() << "the game ran " << max_frames << " frames";
                hold(KEY_ESC);
                ended = true;
            }
        });
        int result = game();
        tick_step() = nullptr;
        clear_keys();
        return result;
    }
};
