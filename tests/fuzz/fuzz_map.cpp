// Fuzz target: the map object's bytes played: the rooms around the start, then held keys frame by frame.
// SPDX-License-Identifier: MIT
#include "fuzz.h"

static unsigned char real_map[MAP_SIZE];
static Input *keys;
static int frames, limit;

static void map_tick(void)
{
    frames++;
    int held = keys->byte();
    key[KEY_LEFT] = held & 1 ? -1 : 0;
    key[KEY_RIGHT] = held & 2 ? -1 : 0;
    key[KEY_UP] = held & 4 ? -1 : 0;
    key[KEY_LCONTROL] = held & 8 ? -1 : 0;
    key[KEY_P] = (held & 0x70) == 0x70 ? -1 : 0;
    key[KEY_ESC] = frames >= limit ? -1 : 0;
    if (!keypressed())
        simulate_keypress(KEY_SPACE << 8 | ' ');   // ends a pause box
}

// The rooms the start reaches first: the start room, its neighbours, and the one above,
// whose last rows the nasties falling in from above read.
static const int ROOMS[] = { 51, 41, 50, 52, 61 };

#define MAX_FRAMES 4    // frames of play: the rooms' set-up and the first moves, not a long game

// input: a frame count byte, then up to five room records (1200 bytes each, in the order
// of ROOMS) laid over the real map, the rest held keys, one byte a frame
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(true);
    static bool saved = false;
    if (!saved) {
        memcpy(real_map, maptmp, MAP_SIZE);
        saved = true;
    }
    Input in(data, size);
    limit = 1 + in.byte() % MAX_FRAMES;
    memcpy(maptmp, real_map, MAP_SIZE);
    int records = in.byte() % 6;
    for (int r = 0; r < records; r++) {
        size_t got;
        const uint8_t *room = in.take(ROOM_SIZE, got);
        memcpy(maptmp + ROOMS[r] * ROOM_SIZE, room, got);
    }
    keys = &in;
    frames = 0;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    clear_keybuf();
    tick_hook = map_tick;
    game();
    tick_hook = fuzz_tick;
    return 0;
}
