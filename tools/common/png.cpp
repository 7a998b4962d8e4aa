// A small PNG writer (stored deflate blocks) for previews and overview pictures.
#include "tooling.h"
#include <stdio.h>

static uint32_t crc_table[256];

static uint32_t crc(const uint8_t *p, size_t n, uint32_t c = 0xffffffffu)
{
    if (!crc_table[1])
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t v = i;
            for (int k = 0; k < 8; k++)
                v = (v & 1) ? 0xedb88320u ^ (v >> 1) : v >> 1;
            crc_table[i] = v;
        }
    for (size_t i = 0; i < n; i++)
        c = crc_table[(c ^ p[i]) & 255] ^ (c >> 8);
    return c;
}

static void put32(Bytes &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((uint8_t)(v >> s));
}

static void chunk(Bytes &out, const char *type, const Bytes &data)
{
    put32(out, (uint32_t)data.size());
    Bytes t(type, type + 4);
    t.insert(t.end(), data.begin(), data.end());
    out.insert(out.end(), t.begin(), t.end());
    put32(out, crc(t.data(), t.size()) ^ 0xffffffffu);
}

// channels 3 (colour type 2, RGB) or 4 (colour type 6, RGBA)
static bool png_write_pixels(const std::string &path, int w, int h, const std::vector<uint8_t> &px, int channels)
{
    Bytes raw;
    size_t row = (size_t)w * channels;
    raw.reserve((row + 1) * h);
    for (int y = 0; y < h; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), px.begin() + (size_t)y * row, px.begin() + (size_t)(y + 1) * row);
    }
    Bytes z = { 0x78, 0x01 };
    size_t pos = 0;
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back((uint8_t)n);
        z.push_back((uint8_t)(n >> 8));
        z.push_back((uint8_t)~n);
        z.push_back((uint8_t)(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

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
            const uint8_t *c = img.pal[img.at(x / scale, y / scale)];
            uint8_t *d = &rgb[((size_t)y * w + x) * 3];
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
        }
    return png_write_rgb(path, w, h, rgb);
}
