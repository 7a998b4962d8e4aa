// The font sheet: glyphs 32..127 from assets/font/glyphs.txt, shadowed, in the game's two strips.
// SPDX-License-Identifier: MIT
#include "objects.h"
#include <stdio.h>
#include <string.h>

// Colours of the main palette the font uses as they stand (the sheet is not remapped).
// The face is white throughout: a grey lower half read poorly where text crosses the logo.
static const int FACE = 1;        // white
static const int SHADOW = 3;      // near black
static const int FIRST = 32, LAST = 127;

struct Glyph {
    bool face[8][3];
    bool seen;
};

// Codes 32..96 sit in the upper strip, 97..127 in the lower one, 4 pixels apart.
static void glyph_origin(int code, int &x, int &y)
{
    if (code <= 96) {
        x = (code - 32) * 4;
        y = 128;
    } else {
        x = (code - 97) * 4;
        y = 136;
    }
}

static int header_code(const std::string &file, int line, const std::string &s)
{
    if (s.compare(0, 5, "char ") == 0 && s.size() >= 6 && (s.size() == 6 || s[6] == ' '))
        return (unsigned char)s[5];
    if (s.compare(0, 5, "code ") == 0) {
        int code = 0, used = 0;
        if (sscanf(s.c_str() + 5, "%d%n", &code, &used) == 1)
            return code;
    }
    fail_at(file, line, 1, "expected \"char X\" or \"code N\"");
}

static void parse_glyphs(const std::string &file, Glyph glyphs[128])
{
    Bytes src = read_file(file);
    std::string text(src.begin(), src.end());
    memset(glyphs, 0, sizeof(Glyph) * 128);
    size_t pos = 0;
    int line = 0, code = -1, row = 8;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string s = text.substr(pos, end - pos);
        pos = end + 1;
        line++;
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        if (row < 8) {
            // inside a block every line is a row, so rows may start with '#'
            if (s.size() != 3 || s.find_first_not_of(".#") != std::string::npos)
                fail_at(file, line, 1, "a glyph row is 3 characters of '.' and '#'");
            for (int i = 0; i < 3; i++)
                glyphs[code].face[row][i] = s[i] == '#';
            row++;
            continue;
        }
        if (s.empty() || s[0] == '#')
            continue;
        code = header_code(file, line, s);
        if (code < FIRST || code > LAST)
            fail_at(file, line, 1, "character code " + std::to_string(code) + " is outside 32..127");
        if (glyphs[code].seen)
            fail_at(file, line, 1, "character code " + std::to_string(code) + " is given twice");
        glyphs[code].seen = true;
        row = 0;
    }
    if (row < 8)
        fail_at(file, line, 0, "the last glyph has fewer than 8 rows");
    for (int c = FIRST; c <= LAST; c++)
        if (!glyphs[c].seen)
            fail_at(file, 0, 0, "no glyph for character code " + std::to_string(c));
}

// The shadow falls one pixel right and down of the face, inside the 4x8 cell: white
// text keeps a dark edge on bright pictures while the counters of letters stay open.
static void draw_glyph(Image &img, const Glyph &g, int gx, int gy)
{
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 3; i++)
            if (g.face[j][i])
                if (j + 1 < 8)
                    img.at(gx + i + 1, gy + j + 1) = SHADOW;
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 3; i++)
            if (g.face[j][i])
                img.at(gx + i, gy + j) = FACE;
}

static void set_colour(Image &img, int index, int r, int g, int b)
{
    img.pal[index][0] = (uint8_t)r;
    img.pal[index][1] = (uint8_t)g;
    img.pal[index][2] = (uint8_t)b;
}

// build/font_preview.png: both strips and sample lines at 3x on black, mid grey and cream,
// to judge the shapes and the shadow, with the glyphs most easily taken for each other.
static void write_preview(const std::string &out, const Image &sheet)
{
    static const uint8_t BACKS[3][3] = { { 0, 0, 0 }, { 120, 110, 140 }, { 240, 230, 200 } };
    static const char *SAMPLES[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "GROMMELWICK  Press SPACE To Start  (J)oystick Off  Game_Over",
        "100% 7% M/W N/H 0/O 1/l/I 5/S 8/B 2/Z MINIMUM WHEN NOW",
    };
    const int band = 16 + 10 * 3 + 4;
    Image p(256 + 8, 3 * band);
    memcpy(p.pal, sheet.pal, sizeof p.pal);
    auto glyph = [&](int code, int x, int y) {
        int gx, gy;
        glyph_origin(code, gx, gy);
        for (int j = 0; j < 8; j++)
            for (int i = 0; i < 4; i++) {
                int v = sheet.at(gx + i, gy + j);
                if (v != 0 && x + i < p.w && y + j < p.h)
                    p.at(x + i, y + j) = (uint8_t)v;
            }
    };
    for (int b = 0; b < 3; b++) {
        set_colour(p, 200 + b, BACKS[b][0], BACKS[b][1], BACKS[b][2]);
        for (int y = 0; y < band; y++)
            for (int x = 0; x < p.w; x++)
                p.at(x, b * band + y) = (uint8_t)(200 + b);
        for (int c = FIRST; c <= LAST; c++) {
            int gx, gy;
            glyph_origin(c, gx, gy);
            glyph(c, 4 + gx, b * band + 2 + gy - 128);
        }
        for (int l = 0; l < 3; l++)
            for (int i = 0; SAMPLES[l][i]; i++)
                glyph((unsigned char)SAMPLES[l][i], 4 + 4 * i, b * band + 20 + 10 * l);
    }
    png_write(out + "/font_preview.png", p, 3);
}

Bytes build_font(const std::string &assets, const std::string &out)
{
    static Glyph glyphs[128];
    parse_glyphs(assets + "/font/glyphs.txt", glyphs);
    Image img(320, 144);
    set_colour(img, 1, 252, 252, 252);
    set_colour(img, 2, 176, 176, 192);
    set_colour(img, 3, 16, 12, 24);
    for (int c = FIRST; c <= LAST; c++) {
        int gx, gy;
        glyph_origin(c, gx, gy);
        draw_glyph(img, glyphs[c], gx, gy);
    }
    write_preview(out, img);
    return lbm_encode(img);
}
