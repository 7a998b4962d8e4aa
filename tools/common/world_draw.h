// Rooms drawn as the game draws them, for the world overview and the one-room preview.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include <stdint.h>
#include <vector>

// Room `room` of `map` into bmp: the back layer, the nasties at their starts, Zarno at the
// start point in room 51, the front layer. Leaves zarno.room set to the room.
void draw_room(int room);

// An RGB picture of w x h pixels, for rooms side by side.
struct RgbPicture {
    int w, h;
    std::vector<uint8_t> px;
    RgbPicture(int width, int height) : w(width), h(height), px((size_t)width * height * 3, 0) {}
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        uint8_t *o = &px[((size_t)y * w + x) * 3];
        o[0] = r, o[1] = g, o[2] = b;
    }
};

// bmp through the main palette (the flashing colour caught yellow), each pixel scale x scale,
// with its top left corner at (ox, oy).
void put_bmp(RgbPicture &pic, int ox, int oy, int scale);
