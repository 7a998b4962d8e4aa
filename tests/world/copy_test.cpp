// The masked copy that draws every tile, sprite and glyph: the same pixels as masked_blit.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include <string.h>

namespace {

// A sheet of speckled pixels, one in three transparent, so every byte lane of the copy meets
// both transparent and drawn pixels.
BITMAP *speckled(int w, int h, int seed)
{
    BITMAP *b = create_bitmap(w, h);
    unsigned s = (unsigned)seed;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            s = s * 1103515245u + 12345u;
            int v = (int)((s >> 16) % 384);
            putpixel(b, x, y, v < 128 ? 0 : v - 128);
        }
    return b;
}

bool same(BITMAP *a, BITMAP *b)
{
    for (int y = 0; y < a->h; y++)
        if (memcmp(a->line[y], b->line[y], a->w) != 0)
            return false;
    return true;
}

TEST(MaskedCopy, DrawsWhatMaskedBlitDraws)
{
    headless_once();
    BITMAP *sheet = speckled(64, 48, 7);
    struct {
        const char *what;
        int sx, sy, dx, dy, w, h;
        int clip[4];    // x1 y1 x2 y2 of the target's clip rectangle; all 0 for the whole bitmap
    } cases[] = {
        // what                          sx  sy   dx   dy   w   h   clip
        { "a tile inside",                8,  8,  40,  30,  8,  8, {} },
        { "a glyph",                      4,  0,  12,   3,  4,  8, {} },
        { "a sprite",                    16, 16, 100,  50, 16, 16, {} },
        { "a large sprite",               0,  0, 200, 100, 32, 32, {} },
        { "one pixel row",                8, 13,  -1,  20,  8,  1, {} },
        { "odd width",                    3,  5,  77,  33, 13,  7, {} },
        { "half above the top",           8,  8,  16,  -4,  8,  8, {} },
        { "off the left edge",            8,  8,  -3,  10,  8,  8, {} },
        { "off the right edge",           8,  8, 316,  10,  8,  8, {} },
        { "off the bottom",              16, 16,  50, 192, 16, 16, {} },
        { "wholly outside",               8,  8, 400, 300,  8,  8, {} },
        { "source past the sheet",       60, 44,  20,  20,  8,  8, {} },
        { "source left of the sheet",    -8,  0,  20,  20, 16,  8, {} },
        { "a narrowed clip rectangle",    0,  0,  10,  10, 32, 32, { 20, 15, 30, 25 } },
    };
    for (const auto &c : cases) {
        BITMAP *want = speckled(320, 200, 11), *got = speckled(320, 200, 11);
        if (c.clip[2] != 0) {
            set_clip_rect(want, c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            set_clip_rect(got, c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        }
        masked_blit(sheet, want, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        masked_copy(sheet, got, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        EXPECT_TRUE(same(want, got)) << c.what;
        destroy_bitmap(want);
        destroy_bitmap(got);
    }
    destroy_bitmap(sheet);
}

}  // namespace
