// Fuzz target: a sheet object's bytes through the LBM check, and whatever passes through Allegro's reader.
// SPDX-License-Identifier: MIT
#include "fuzz.h"

struct Need {
    int w, h;
};

static const Need NEEDS[] = {
    // width     height
    { 2,         1 },           // any picture: lets small inputs reach the reader
    { BOBS_W,    BOBS_H },
    { BLOCKS_W,  BLOCKS_H },
    { FONT_W,    FONT_H },
    { TITLE_W,   TITLE_H },
};

static int be16(const uint8_t *p)
{
    return p[0] << 8 | p[1];
}

// input: a byte that picks the size needed, then the object's bytes
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(false);
    if (size < 1)
        return 0;
    const Need &need = NEEDS[data[0] % (sizeof NEEDS / sizeof NEEDS[0])];
    const uint8_t *lbm = data + 1;
    long n = (long)size - 1;
    if (lbm_check(lbm, n, need.w, need.h) != 0)
        return 0;
    // accepted: the header says FORM, length, PBM, BMHD, 20, then width and height
    int w = be16(lbm + 20), h = be16(lbm + 22);
    if (w < need.w || h < need.h || w % 2 != 0)
        abort();
    write_plain("sheet.lbm", lbm, (size_t)n);
    use_no_password();
    PALETTE p;
    BITMAP *b = load_lbm("sheet.lbm", p);
    use_dat_password();
    if (!b || b->w != w || b->h != h || bitmap_color_depth(b) != 8)
        abort();
    if (need.w == BOBS_W)
        remap_sprites(b);
    if (need.w == TITLE_W && need.h == TITLE_H)
        remap_title(b);
    destroy_bitmap(b);
    return 0;
}
