// masked_copy: the library's masked_blit for 8-bit memory bitmaps, eight pixels at a time.
#include "gwk.h"
#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifndef __SSE2__
// Bytes of x that are not 0 become 0xff, those that are 0 stay 0.
static inline uint64_t opaque(uint64_t x)
{
    const uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    uint64_t high = (((x & low7) + low7) | x) & ~low7;
    return (high >> 7) * 0xff;
}
#endif

#ifdef __SSE2__
// A byte of the row is kept where the source is 0: (d & (s == 0)) | s, as s is 0 there.
static inline void copy8(const unsigned char *s, unsigned char *d)
{
    __m128i a = _mm_loadl_epi64((const __m128i *)s);
    __m128i b = _mm_loadl_epi64((const __m128i *)d);
    __m128i keep = _mm_cmpeq_epi8(a, _mm_setzero_si128());
    _mm_storel_epi64((__m128i *)d, _mm_or_si128(_mm_and_si128(keep, b), a));
}
#else
static inline void copy8(const unsigned char *s, unsigned char *d)
{
    uint64_t a, b;
    memcpy(&a, s, 8);
    memcpy(&b, d, 8);
    b = (b & ~opaque(a)) | a;
    memcpy(d, &b, 8);
}
#endif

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
    for (int y = 0; y < h; y++)
        copy_row(src->line[sy + y] + sx, dst->line[dy + y] + dx, w);
}
