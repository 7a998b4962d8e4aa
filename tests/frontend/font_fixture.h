// A font sheet for tests (tests/support/block_font.h) and what the text tests read back from it.
// SPDX-License-Identifier: MIT
#pragma once
#include "block_font.h"
#include "headless.h"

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
