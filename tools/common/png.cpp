// A small PNG writer (rows filtered, deflated by zlib) for icons, previews and overview pictures.
// SPDX-License-Identifier: MIT
#include "tooling.h"
#include <stdio.h>
#include <stdlib.h>
#include <zlib.h>


// Builds a whole PNG in memory from 8-bit pixels and then writes it out in one go. Each public
// function ends in the same path: the rows are filtered, deflated as one zlib stream and framed as
// chunks behind the signature. A palette picture is first expanded to RGB at its scale. A failure
// to compress, open, write or close comes back as false.
static void put32(Bytes &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((uint8_t)(v >> s));
}

// The length counts the data alone, while the CRC covers type and data, so those two are joined
// first.
static void chunk(Bytes &out, const char *type, const Bytes &data)
{
    put32(out, (uint32_t)data.size());
    Bytes t(type, type + 4);
    t.insert(t.end(), data.begin(), data.end());
    out.insert(out.end(), t.begin(), t.end());
    put32(out, (uint32_t)crc32(0, t.data(), (uInt)t.size()));
}

// Picks the neighbour nearest to a + b - c; ties go to a, then b, an order decoders repeat. For
// 10, 20, 12 the estimate is 18, the distances 8, 2, 6, so b wins.
static int paeth(int a, int b, int c)
{
    int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Each row filtered the way that leaves the smallest sum of its bytes taken as signed values
// (the usual guess of what deflates best), behind its filter byte.
static Bytes filter_rows(int w, int h, const std::vector<uint8_t> &px, int channels)
{
    size_t row = (size_t)w * channels;
    Bytes raw;
    raw.reserve((row + 1) * h);
    Bytes zero(row, 0), best, trial(row);
    for (int y = 0; y < h; y++) {
        const uint8_t *cur = &px[(size_t)y * row];
        const uint8_t *up = y ? &px[(size_t)(y - 1) * row] : zero.data();
        long best_sum = -1;
        int best_type = 0;
        for (int type = 0; type < 5; type++) {
            long sum = 0;
            for (size_t i = 0; i < row; i++) {
                int left = i >= (size_t)channels ? cur[i - channels] : 0;
                int corner = i >= (size_t)channels ? up[i - channels] : 0;
                int pred = type == 1 ? left : type == 2 ? up[i] : type == 3 ? (left + up[i]) / 2
                         : type == 4 ? paeth(left, up[i], corner) : 0;
                // Predictions come from unfiltered bytes, and the difference wraps modulo 256: 5 -
                // 10 is stored as 251 and adds 5 to the sum.
                trial[i] = (uint8_t)(cur[i] - pred);
                sum += trial[i] < 128 ? trial[i] : 256 - trial[i];
            }
            // The -1 lets type 0 in first; on a tie the lower type stays.
            if (best_sum < 0 || sum < best_sum) {
                best_sum = sum;
                best_type = type;
                best = trial;
            }
        }
        raw.push_back((uint8_t)best_type);
        raw.insert(raw.end(), best.begin(), best.end());
    }
    return raw;
}

// channels 3 (colour type 2, RGB) or 4 (colour type 6, RGBA)
static bool png_write_pixels(const std::string &path, int w, int h, const std::vector<uint8_t> &px, int channels)
{
    Bytes raw = filter_rows(w, h, px, channels);
    // zlen goes in as the buffer's capacity and comes back as the deflated size, hence the resize.
    uLongf zlen = compressBound(raw.size());
    Bytes z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    z.resize(zlen);

    Bytes out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    Bytes ihdr;
    put32(ihdr, (uint32_t)w);
    put32(ihdr, (uint32_t)h);
    ihdr.insert(ihdr.end(), { 8, (uint8_t)(channels == 4 ? 6 : 2), 0, 0, 0 });
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), fp) == out.size();
    // Closing flushes buffered bytes, so it can fail too; it comes first so that a short write
    // still closes the file.
    return fclose(fp) == 0 && ok;
}

bool png_write_rgb(const std::string &path, int w, int h, const std::vector<uint8_t> &rgb)
{
    return png_write_pixels(path, w, h, rgb, 3);
}

bool png_write_rgba(const std::string &path, int w, int h, const std::vector<uint8_t> &rgba)
{
    return png_write_pixels(path, w, h, rgba, 4);
}

bool png_write(const std::string &path, const Image &img, int scale)
{
    int w = img.w * scale, h = img.h * scale;
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Integer division repeats pixels: at scale 3, output columns 3 to 5 read source
            // column 1.
            const uint8_t *c = img.pal[img.at(x / scale, y / scale)];
            uint8_t *d = &rgb[((size_t)y * w + x) * 3];
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
        }
    return png_write_rgb(path, w, h, rgb);
}
