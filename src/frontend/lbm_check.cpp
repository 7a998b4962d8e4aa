// The check of a sheet's LBM bytes before they reach Allegro's reader, which trusts every header field.
// SPDX-License-Identifier: MIT
#include "gwk.h"

#define LBM_MAX_SIDE 4096     // nothing the game draws is bigger; keeps the bitmap allocation sane
#define BMHD_BYTES   20
#define CMAP_MAX     768      // 256 colours of three bytes: more would run past the palette

static uint32_t be32(const unsigned char *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static int be16(const unsigned char *p)
{
    return p[0] << 8 | p[1];
}

static bool is_id(const unsigned char *p, const char *id)
{
    return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

// ByteRun1: every row must come out at exactly w bytes. Allegro's decoder writes a run
// that crosses the end of a row straight past its buffer, so such a run refuses the body.
static bool body_unpacks(const unsigned char *p, uint32_t len, int w, int h)
{
    uint32_t at = 0;
    for (int y = 0; y < h; y++) {
        int x = 0;
        while (x < w) {
            if (at >= len)
                return false;
            int c = p[at++];
            if (c < 128) {
                int n = c + 1;
                if (x + n > w || len - at < (uint32_t)n)
                    return false;
                at += n;
                x += n;
            } else if (c > 128) {
                int n = 257 - c;
                if (x + n > w || at >= len)
                    return false;
                at++;
                x += n;
            }
        }
    }
    return true;
}

// 0 when the bytes are a FORM PBM of 8 planes whose chunks are BMHD (20 bytes) first,
// then CMAP, then BODY last, with an even width of at least min_w, a height of at least
// min_h and a body that fills every row exactly; -1 otherwise.
int lbm_check(const unsigned char *data, long size, int min_w, int min_h)
{
    if (!data || size < 12 || !is_id(data, "FORM") || !is_id(data + 8, "PBM "))
        return -1;
    if ((long)be32(data + 4) != size - 8)
        return -1;
    int w = 0, h = 0, packing = 0;
    bool header = false, colours = false, body = false;
    long at = 12;
    while (at < size) {
        if (body || size - at < 8)
            return -1;     // BODY is the last chunk, and every chunk has its 8-byte head
        const unsigned char *id = data + at;
        uint32_t len = be32(data + at + 4);
        at += 8;
        if ((uint64_t)len > (uint64_t)(size - at))
            return -1;
        const unsigned char *p = data + at;
        if (!header) {
            if (!is_id(id, "BMHD") || len != BMHD_BYTES)
                return -1;
            w = be16(p);
            h = be16(p + 2);
            int planes = p[8];
            packing = p[10];
            if (planes != 8 || (packing != 0 && packing != 1))
                return -1;
            if (w % 2 != 0 || w < min_w || h < min_h || w > LBM_MAX_SIDE || h > LBM_MAX_SIDE || w <= 0 || h <= 0)
                return -1;
            header = true;
        } else if (is_id(id, "CMAP")) {
            if (colours || len > CMAP_MAX || len % 3 != 0)
                return -1;
            colours = true;
        } else if (is_id(id, "BODY")) {
            if (!colours)
                return -1;
            if (packing == 0 ? len != (uint32_t)w * (uint32_t)h : !body_unpacks(p, len, w, h))
                return -1;
            body = true;
        } else {
            return -1;     // no other chunk is ours, and the reader's skipping of them is not trusted
        }
        at += len;
        if (len % 2 != 0) {
            if (at >= size)
                return -1;
            at++;
        }
    }
    return body ? 0 : -1;
}
