// The block font of the tests: each glyph of codes 33 to 127 a solid 4x8 block in the colour of its own code.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"

// Top-left corner of a glyph on the sheet, as the game's font layout places it.
inline void fixture_glyph_origin(int code, int &x, int &y)
{
    x = code <= 96 ? (code - 32) * 4 : (code - 97) * 4;
    y = code <= 96 ? 128 : 136;
}

// The glyphs drawn onto a font sheet of 320x144 (the rest of it is left as it is).
inline void draw_block_glyphs(BITMAP *sheet)
{
    for (int c = 33; c < 128; c++) {
        int gx, gy;
        fixture_glyph_origin(c, gx, gy);
        rectfill(sheet, gx, gy, gx + 3, gy + 7, c);
    }
}

// A new font sheet with the glyphs on black.
inline BITMAP *make_block_font(void)
{
    BITMAP *b = create_bitmap(320, 144);
    clear_to_color(b, 0);
    draw_block_glyphs(b);
    return b;
}
