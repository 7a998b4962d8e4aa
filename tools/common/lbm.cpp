// The LBM writer: the one picture format the game loads, in the form Allegro's reader accepts.
// SPDX-License-Identifier: MIT
#include "tooling.h"

static void put32(Bytes &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((uint8_t)(v >> s));
}

static void put16(Bytes &b, uint16_t v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

static void put_id(Bytes &b, const char *id)
{
    b.insert(b.end(), id, id + 4);
}

Bytes lbm_encode(const Image &img)
{
    Bytes body;
    put_id(body, "PBM ");
    put_id(body, "BMHD");
    put32(body, 20);
    put16(body, (uint16_t)img.w);
    put16(body, (uint16_t)img.h);
    put16(body, 0);
    put16(body, 0);
    body.push_back(8);      // planes
    body.push_back(0);      // masking
    body.push_back(0);      // no compression
    body.push_back(0);
    put16(body, 0);         // transparent colour
    body.push_back(1);      // aspect
    body.push_back(1);
    put16(body, (uint16_t)img.w);
    put16(body, (uint16_t)img.h);
    put_id(body, "CMAP");
    put32(body, 768);
    for (int i = 0; i < 256; i++)
        body.insert(body.end(), img.pal[i], img.pal[i] + 3);
    int row = (img.w + 1) & ~1;     // rows are padded to an even length
    put_id(body, "BODY");
    put32(body, (uint32_t)(row * img.h));
    for (int y = 0; y < img.h; y++) {
        for (int x = 0; x < img.w; x++)
            body.push_back(img.at(x, y));
        if (row != img.w)
            body.push_back(0);
    }
    Bytes out;
    put_id(out, "FORM");
    put32(out, (uint32_t)body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
