// A font sheet for tests: each glyph a solid 4x8 block in the colour of its own code.
#pragma once
#include "headless.h"

// Top-left corner of a glyph on the sheet, as the game's font layout places it.
inline void fixture_glyph_origin(int code, int &x, int &y)
{
    x = code <= 96 ? (code - 32) * 4 : (code - 97) * 4;
    y = code <= 96 ? 128 : 136;
}

inline BITMAP *make_block_font(void)
{
    BITMAP *b = create_bitmap(320, 144);
    clear_to_color(b, 0);
    for (int c = 33; c < 128; c++) {
        int gx, gy;
        fixture_glyph_origin(c, gx, gy);
        rectfill(b, gx, gy, gx + 3, gy + 7, c);
    }
    return b;
}

// True when the 4x8 block at (x, y) of b is all colour c.
inline bool block_is(BITMAP *b, int x, int y, int c)
{
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 4; i++)
            if (getpixel(b, x + i, y + j) != c)
                return false;
    return true;
}

// The number of pixels of b in colour c.
inline int count_colour(BITMAP *b, int c)
{
    int n = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            n += getpixel(b, x, y) == c;
    return n;
}
