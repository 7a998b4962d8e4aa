// The masked copy of one row of eight pixels and of one 8x8 tile, inline for the room drawing.
// SPDX-License-Identifier: MIT
#pragma once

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

// An 8x8 tile as masked_copy(src, dst, sx, sy, dx, dy, 8, 8) draws it, for a pair that
// tiles_plain accepts (rows 320 bytes apart in both), a source inside its sheet and target rows
// inside dst: s and d point at the tile's top left pixels in each, rows from `first` on are
// drawn (those above the target's top left out); opaque: the tile has no pixel of colour 0.
static inline void masked_tile_at(const unsigned char *s, unsigned char *d, int first, bool opaque)
{
    const long P = SCREEN_W_PX;
    if (first == 0) {
        if (opaque) {
#pragma GCC unroll 8
            for (int r = 0; r < 8; r++)
                memcpy(d + r * P, s + r * P, 8);
        } else {
#pragma GCC unroll 8
            for (int r = 0; r < 8; r++)
                copy8(s + r * P, d + r * P);
        }
        return;
    }
    for (int r = first; r < 8; r++)
        if (opaque)
            memcpy(d + r * P, s + r * P, 8);
        else
            copy8(s + r * P, d + r * P);
}
