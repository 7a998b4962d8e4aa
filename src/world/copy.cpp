// masked_copy: the library's masked_blit for 8-bit memory bitmaps, eight pixels at a time.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "world/tile.h"
#include <string.h>

// Four bytes, the glyphs' width: bytes of the source that are not 0 replace the target's.
static inline void copy4(const unsigned char *s, unsigned char *d)
{
    uint32_t a, b;
    memcpy(&a, s, 4);
    memcpy(&b, d, 4);
    const uint32_t low7 = 0x7f7f7f7fu;
    uint32_t high = (((a & low7) + low7) | a) & ~low7;
    b = (b & ~((high >> 7) * 0xffu)) | a;
    memcpy(d, &b, 4);
}

static inline void copy_row(const unsigned char *s, unsigned char *d, int w)
{
    int i = 0;
    for (; i + 8 <= w; i += 8)
        copy8(s + i, d + i);
    for (; i < w; i++)
        if (s[i] != 0)
            d[i] = s[i];
}

// Every drawn tile, sprite and glyph goes through here, about a thousand times a frame. The
// plain case, a source inside its sheet and a destination clipped to the whole bitmap (as bmp
// always is), is cut here; anything else is left to masked_blit.
void masked_copy(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h)
{
    bool plain = is_memory_bitmap(src) && is_memory_bitmap(dst) && bitmap_color_depth(src) == 8
                 && bitmap_color_depth(dst) == 8 && dst->clip && dst->cl == 0 && dst->ct == 0
                 && dst->cr == dst->w && dst->cb == dst->h
                 && sx >= 0 && sy >= 0 && sx + w <= src->w && sy + h <= src->h;
    if (!plain) {
        masked_blit(src, dst, sx, sy, dx, dy, w, h);
        return;
    }
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > dst->w)
        w = dst->w - dx;
    if (dy + h > dst->h)
        h = dst->h - dy;
    if (w <= 0 || h <= 0)
        return;
    if (w == 8) {
        for (int y = 0; y < h; y++)
            copy8(src->line[sy + y] + sx, dst->line[dy + y] + dx);
        return;
    }
    if (w == 4) {
        for (int y = 0; y < h; y++)
            copy4(src->line[sy + y] + sx, dst->line[dy + y] + dx);
        return;
    }
    for (int y = 0; y < h; y++)
        copy_row(src->line[sy + y] + sx, dst->line[dy + y] + dx, w);
}

// Rows 320 bytes apart, as create_bitmap lays out the game's sheets and bmp.
static bool rows_320_apart(BITMAP *b)
{
    return b->h >= 2 && b->line[1] - b->line[0] == SCREEN_W_PX
           && b->line[b->h - 1] == b->line[0] + (long)(b->h - 1) * SCREEN_W_PX;
}

bool tiles_plain(BITMAP *src, BITMAP *dst)
{
    return src && dst && is_memory_bitmap(src) && is_memory_bitmap(dst) && bitmap_color_depth(src) == 8
           && bitmap_color_depth(dst) == 8 && dst->clip && dst->cl == 0 && dst->ct == 0 && dst->cr == dst->w
           && dst->cb == dst->h && src->w >= SCREEN_W_PX && dst->w >= SCREEN_W_PX && dst->h >= SCREEN_H_PX
           && rows_320_apart(src) && rows_320_apart(dst);
}

bool tile_opaque(BITMAP *src, int sx, int sy)
{
    for (int k = 0; k < 8; k++) {
        uint64_t a;
        memcpy(&a, src->line[sy + k] + sx, 8);
        if ((a - 0x0101010101010101ULL) & ~a & 0x8080808080808080ULL)
            return false;
    }
    return true;
}

// blit within one 8-bit memory bitmap, rows copied in the order that keeps an overlap right;
// anything else (clipping, other bitmaps) is left to blit.
void copy_block(BITMAP *b, int sx, int sy, int dx, int dy, int w, int h)
{
    bool plain = is_memory_bitmap(b) && bitmap_color_depth(b) == 8 && w > 0 && h > 0 && sx >= 0 && sy >= 0
                 && dx >= 0 && dy >= 0 && sx + w <= b->w && dx + w <= b->w && sy + h <= b->h && dy + h <= b->h;
    if (!plain) {
        blit(b, b, sx, sy, dx, dy, w, h);
        return;
    }
    if (dy > sy)
        for (int y = h - 1; y >= 0; y--)
            memmove(b->line[dy + y] + dx, b->line[sy + y] + sx, (size_t)w);
    else
        for (int y = 0; y < h; y++)
            memmove(b->line[dy + y] + dx, b->line[sy + y] + sx, (size_t)w);
}
