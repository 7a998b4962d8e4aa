// The block and sprite sheets as built into gwk.dat: layout, drawn tiles and frames, items, animation, palette.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include <algorithm>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

struct Sheets {
    BITMAP *blocks = nullptr;
    BITMAP *bobs = nullptr;
    PALETTE blocks_pal;
    PALETTE bobs_pal;
};

// Loaded once, as the game loads them: through the datafile password.
const Sheets &sheets(void)
{
    static Sheets s;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        headless_once();
        use_dat_password();
        s.blocks = load_lbm(BUILD_DIR "/gwk.dat#blocks", s.blocks_pal);
        s.bobs = load_lbm(BUILD_DIR "/gwk.dat#bobs", s.bobs_pal);
        use_no_password();
    }
    return s;
}

bool never_drawn(int v)
{
    return (v >= 17 && v <= 30) || (v >= 50 && v <= 63) || (v >= 100 && v <= 107) || (v >= 134 && v <= 141);
}

bool is_item(int v)
{
    return (v >= 44 && v <= 49) || (v >= 75 && v <= 78) || (v >= 89 && v <= 92) || v == 116;
}

struct TilePixels {
    int px[8][8];
};

TilePixels tile_at(BITMAP *b, int x0, int y0)
{
    TilePixels t;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            t.px[y][x] = getpixel(b, x0 + x, y0 + y);
    return t;
}

// The tile of cell value v at shade offset 0 or 32, as the room drawing reads it.
TilePixels tile_of(int v, int shade)
{
    int t = v - 1;
    return tile_at(sheets().blocks, (t % 40) * 8, 200 + (t / 40) * 8 - shade);
}

int count_not(const TilePixels &t, int colour)
{
    int n = 0;
    for (auto &row : t.px)
        for (int p : row)
            n += p != colour;
    return n;
}

bool same(const TilePixels &a, const TilePixels &b)
{
    return memcmp(a.px, b.px, sizeof a.px) == 0;
}

int frame_pixels(BITMAP *b, int x0, int y0, int w, int h)
{
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            n += getpixel(b, x, y) > 0;
    return n;
}

struct Rgb {
    int r, g, b;
};

TEST(Sheets, LoadWithTheirSizesAndEvenWidths)
{
    struct Case {
        const char *name;
        BITMAP *b;
        int min_w, min_h;
    } cases[] = {
        // name     sheet            width  height
        { "blocks", sheets().blocks, 320,   232 },
        { "bobs",   sheets().bobs,   416,   240 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.b, nullptr);
        EXPECT_EQ(bitmap_color_depth(c.b), 8);
        EXPECT_GE(c.b->w, c.min_w);
        EXPECT_GE(c.b->h, c.min_h);
        EXPECT_EQ(c.b->w % 2, 0);
    }
}

TEST(Sheets, ReservedEntriesOfTheMainPalette)
{
    ASSERT_NE(sheets().blocks, nullptr);
    const RGB *p = sheets().blocks_pal;
    struct Case {
        int entry;
        Rgb want;
    } cases[] = {
        // entry  colour on 0..63     use
        { 0,      { 0, 0, 0 } },      // transparent, the background
        { 1,      { 63, 63, 63 } },   // message box outline, the font's face
        { 2,      { 44, 44, 48 } },   // the font's lower rows
        { 3,      { 4, 3, 6 } },      // the font's outline
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(p[c.entry].r, c.want.r);
        EXPECT_EQ(p[c.entry].g, c.want.g);
        EXPECT_EQ(p[c.entry].b, c.want.b);
    }
}

// Pixels that would land on entries the game takes over at start-up would show in
// sprite, player or title colours; items in 192..255 would turn grey in the ending.
TEST(Sheets, TilesUseOnlyTheBlockSheetsOwnEntries)
{
    ASSERT_NE(sheets().blocks, nullptr);
    for (int v = 1; v <= 160; v++)
        for (int shade : { 0, 32 }) {
            TilePixels t = tile_of(v, shade);
            for (auto &row : t.px)
                for (int p : row) {
                    bool taken = (p >= 16 && p <= 47) || (p >= 49 && p <= 51) || (p >= 128 && p <= 159);
                    EXPECT_FALSE(taken) << "cell value " << v << " shade " << shade << " uses entry " << p;
                    if (is_item(v)) {
                        EXPECT_LT(p, 192) << "item " << v << " uses entry " << p;
                    }
                }
        }
}

bool is_deadly(int v)
{
    return v == 14 || v == 33 || v == 64 || v == 71 || v == 98 || v == 99;
}

// The second shade is a variant of the same picture: never empty, never a plain copy.
TEST(Sheets, EveryDrawnCellValueHasATileInBothShades)
{
    ASSERT_NE(sheets().blocks, nullptr);
    for (int v = 1; v <= 160; v++) {
        if (never_drawn(v))
            continue;
        TilePixels a = tile_of(v, 0), b = tile_of(v, 32);
        EXPECT_GT(count_not(a, 0), 0) << "cell value " << v;
        EXPECT_GT(count_not(b, 0), 0) << "second shade of cell value " << v;
        EXPECT_FALSE(same(a, b)) << "the second shade of cell value " << v << " is the same picture";
    }
}

// Touch is tested on the shade a cell shows, so items and deadly blocks must be caught by
// the same pixels in both.
TEST(Sheets, ItemsAndDeadlyBlocksTouchAlikeInBothShades)
{
    ASSERT_NE(sheets().blocks, nullptr);
    for (int v = 1; v <= 160; v++) {
        if (!is_item(v) && !is_deadly(v))
            continue;
        TilePixels a = tile_of(v, 0), b = tile_of(v, 32);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(a.px[y][x] != 0, b.px[y][x] != 0) << "cell value " << v << " pixel " << x << "," << y;
    }
}

// Items flash in both shades, and fill enough of their cell to be caught by touch.
TEST(Sheets, ItemsFlashAndFillTheirCell)
{
    ASSERT_NE(sheets().blocks, nullptr);
    for (int v = 1; v <= 160; v++) {
        if (!is_item(v))
            continue;
        for (int shade : { 0, 32 }) {
            SCOPED_TRACE(testing::Message() << "item " << v << " shade " << shade);
            TilePixels t = tile_of(v, shade);
            EXPECT_GT(64 - count_not(t, 15), 0) << "no pixel in the flash colour";
            int x0 = 8, x1 = -1, y0 = 8, y1 = -1;
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    if (t.px[y][x]) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            EXPECT_GE(x1 - x0, 5);
            EXPECT_GE(y1 - y0, 5);
        }
    }
}

// Relative luminance of a palette entry as the screen shows it (components 0..63).
double luminance(const RGB &c)
{
    auto lin = [](int v) {
        double s = v / 63.0;
        return s <= 0.04045 ? s / 12.92 : pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// An item flashes a good part of itself, and a steady outline keeps its shape on black
// whatever colour the flash shows: every drawn pixel beside a transparent one or the cell's
// edge is not the flash colour and stands out from black.
TEST(Sheets, ItemsFlashInsideASteadyOutline)
{
    ASSERT_NE(sheets().blocks, nullptr);
    const double OUTLINE_ON_BLACK = 3.0;
    for (int v = 1; v <= 160; v++) {
        if (!is_item(v))
            continue;
        for (int shade : { 0, 32 }) {
            SCOPED_TRACE(testing::Message() << "item " << v << " shade " << shade);
            TilePixels t = tile_of(v, shade);
            int flashing = 64 - count_not(t, 15);
            if (shade == 0)
                printf("item %3d flashes %2d of 64 pixels\n", v, flashing);
            EXPECT_GE(flashing, 16);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) {
                    int p = t.px[y][x];
                    if (p == 0)
                        continue;
                    bool edge = x == 0 || y == 0 || x == 7 || y == 7 || t.px[y][x - 1] == 0 || t.px[y][x + 1] == 0 ||
                                t.px[y - 1][x] == 0 || t.px[y + 1][x] == 0;
                    if (!edge)
                        continue;
                    EXPECT_NE(p, 15) << "pixel " << x << "," << y << " flashes on the outline";
                    EXPECT_GE(contrast(luminance(sheets().blocks_pal[p]), 0.0), OUTLINE_ON_BLACK)
                        << "pixel " << x << "," << y << " of the outline (entry " << p << ") is lost on black";
                }
        }
    }
}

// CIE L*a*b* lightness, chroma and hue angle (degrees) of a palette entry as the screen shows it.
struct Lch {
    double L, C, h;
};

Lch lch(const RGB &c)
{
    auto lin = [](int v) {
        double s = v / 63.0;
        return s <= 0.04045 ? s / 12.92 : pow((s + 0.055) / 1.055, 2.4);
    };
    double r = lin(c.r), g = lin(c.g), b = lin(c.b);
    double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? cbrt(t) : 7.787 * t + 16.0 / 116; };
    double A = 500 * (f(X) - f(Y)), B = 200 * (f(Y) - f(Z));
    double h = atan2(B, A) * 180 / M_PI;
    return { 116 * f(Y) - 16, hypot(A, B), h < 0 ? h + 360 : h };
}

double hue_apart(double a, double b)
{
    double d = fabs(a - b);
    return d > 180 ? 360 - d : d;
}

// Danger has its own colours: each deadly family (spikes, fire, acid, the barrier) shows one
// hue, and no harmless tile shows a vivid colour near any of them, so a deadly cell reads at a
// glance in every room. Browns and greys near a deadly hue are allowed while they stay dull:
// only a colour of chroma 40 or more carries a hue. The flash colour is set at run time.
TEST(Sheets, EachDeadlyFamilyHasAHueOfItsOwn)
{
    ASSERT_NE(sheets().blocks, nullptr);
    const RGB *pal = sheets().blocks_pal;
    const double VIVID = 40, MARGIN = 25;
    struct Family {
        const char *name;
        int values[2];
    } families[] = {
        // name       cell values
        { "spikes",   { 14, 98 } },
        { "fire",     { 33, 99 } },
        { "acid",     { 64, 0 } },
        { "barrier",  { 71, 0 } },
    };
    struct Hue {
        const char *family;
        int value;
        double h;
    };
    std::vector<Hue> deadly;
    for (const Family &f : families)
        for (int v : f.values) {
            if (!v)
                continue;
            // the chroma-weighted mean direction of the tile's vivid pixels, both shades
            double sx = 0, sy = 0;
            int drawn = 0, vivid = 0;
            for (int shade : { 0, 32 })
                for (auto &row : tile_of(v, shade).px)
                    for (int p : row) {
                        if (!p)
                            continue;
                        drawn++;
                        Lch c = lch(pal[p]);
                        if (c.C < VIVID)
                            continue;
                        vivid++;
                        sx += c.C * cos(c.h * M_PI / 180);
                        sy += c.C * sin(c.h * M_PI / 180);
                    }
            EXPECT_GE(vivid * 4, drawn) << f.name << " " << v << ": too little of it shows the family's hue";
            double h = atan2(sy, sx) * 180 / M_PI;
            deadly.push_back({ f.name, v, h < 0 ? h + 360 : h });
            printf("%-7s %3d hue %3.0f, %d of %d pixels vivid\n", f.name, v, deadly.back().h, vivid, drawn);
        }
    for (const Hue &a : deadly)
        for (const Hue &b : deadly)
            if (strcmp(a.family, b.family) < 0) {
                EXPECT_GE(hue_apart(a.h, b.h), MARGIN) << a.family << " " << a.value << " and " << b.family << " " << b.value;
            }
    double closest = 180;
    for (int v = 1; v <= 160; v++) {
        if (never_drawn(v) || is_deadly(v))
            continue;
        for (int shade : { 0, 32 })
            for (auto &row : tile_of(v, shade).px)
                for (int p : row) {
                    if (!p || p == 15)
                        continue;
                    Lch c = lch(pal[p]);
                    if (c.C < VIVID)
                        continue;
                    for (const Hue &d : deadly) {
                        closest = std::min(closest, hue_apart(c.h, d.h));
                        EXPECT_GE(hue_apart(c.h, d.h), MARGIN) << "cell value " << v << " shade " << shade << " shows entry "
                                                               << p << " at hue " << c.h << ", near the " << d.family
                                                               << " of cell value " << d.value;
                    }
                }
    }
    printf("the closest harmless vivid colour is %.0f degrees from a deadly hue\n", closest);
}

// One pixel of rotation with wrap-around, as the tile animation turns the sheet.
TilePixels rotate(const TilePixels &t, int dx, int dy)
{
    TilePixels r;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            r.px[(y + dy + 8) % 8][(x + dx + 8) % 8] = t.px[y][x];
    return r;
}

TEST(Sheets, AnimatedTilesTurnThroughEightDifferentPhases)
{
    ASSERT_NE(sheets().blocks, nullptr);
    struct Case {
        int x, y, dx, dy;
    } cases[] = {
        // x    y    dx  dy     what
        { 8,   216,  1,  0 },   // 82, flowing right
        { 200, 208, -1,  0 },   // 66, conveyor to the left
        { 208, 208,  1,  0 },   // 67, conveyor to the right
        { 56,  216,  0,  1 },   // 88, falling water
    };
    for (const Case &c : cases)
        for (int shade : { 0, 32 }) {
            SCOPED_TRACE(testing::Message() << "tile at " << c.x << "," << c.y - shade);
            TilePixels start = tile_at(sheets().blocks, c.x, c.y - shade), t = start;
            for (int phase = 1; phase <= 8; phase++) {
                TilePixels next = rotate(t, c.dx, c.dy);
                EXPECT_FALSE(same(next, t)) << "phase " << phase << " looks like the one before";
                t = next;
            }
            EXPECT_TRUE(same(t, start));
        }
}

// The feet settle at y + xoff on ramp 1 and y + 7 - xoff on ramp 2, so at pixel column i
// the surface (the topmost drawn pixel) is row i or row 7 - i.
TEST(Sheets, SlopesAreDrawnWhereTheFeetSettle)
{
    ASSERT_NE(sheets().blocks, nullptr);
    struct Case {
        int value, ramp;
    } cases[] = {
        // value  ramp
        { 10,     1 },
        { 130,    1 },
        { 158,    1 },
        { 11,     2 },
        { 131,    2 },
        { 159,    2 },
    };
    for (const Case &c : cases)
        for (int shade : { 0, 32 }) {
            TilePixels t = tile_of(c.value, shade);
            for (int i = 0; i < 8; i++) {
                int top = 0;
                while (top < 8 && t.px[top][i] == 0)
                    top++;
                EXPECT_EQ(top, c.ramp == 1 ? i : 7 - i) << "cell value " << c.value << " shade " << shade << " column " << i;
            }
        }
}

// Frames the nasty step can draw: first frame number and mode of each type 1..31.
struct TypeFrames {
    int type, first, mode;
};
const TypeFrames TYPES[] = {
    // type first mode      type first mode      type first mode
    { 1,  12,  0 },         { 2,  8,   0 },      { 3,  16,  0 },
    { 4,  24,  1 },         { 5,  32,  1 },      { 6,  40,  0 },
    { 7,  48,  1 },         { 8,  56,  1 },      { 9,  64,  0 },
    { 10, 72,  1 },         { 11, 0,   1 },      { 12, 80,  1 },
    { 13, 88,  1 },         { 14, 96,  1 },      { 15, 104, 0 },
    { 16, 112, 0 },         { 17, 120, 0 },      { 18, 128, 1 },
    { 19, 136, 0 },         { 20, 144, 1 },      { 21, 152, 2 },
    { 22, 153, 2 },         { 23, 154, 2 },      { 24, 155, 2 },
    { 25, 156, 2 },         { 26, 157, 2 },      { 27, 158, 2 },
    { 28, 159, 2 },         { 29, 160, 1 },      { 30, 168, 1 },
    { 31, 176, 1 },
};

TEST(Sheets, EveryFrameANastyOrThePlayerShowsIsDrawn)
{
    BITMAP *b = sheets().bobs;
    ASSERT_NE(b, nullptr);
    for (const TypeFrames &t : TYPES) {
        int count = t.mode == 0 ? 4 : t.mode == 1 ? 8 : 1;
        for (int f = t.first; f < t.first + count; f++) {
            int x = 144 * (f / 80) + 16 * (f % 8), y = 32 + 16 * ((f % 80) / 8);
            EXPECT_GT(frame_pixels(b, x, y, 16, 16), 0) << "type " << t.type << " frame " << f;
        }
    }
    EXPECT_GT(frame_pixels(b, 0, 32, 16, 8), 0) << "the life icon, the top half of the first frame";
    EXPECT_GT(frame_pixels(b, 288, 208, 32, 32), 0) << "the large sprite";
}

// The sprite palette has 32 colours (entries 16..47); a higher colour outside the
// player's region would land on a block sheet colour.
TEST(Sheets, SpritesUseTheSpritePaletteOutsideThePlayersRegion)
{
    BITMAP *b = sheets().bobs;
    ASSERT_NE(b, nullptr);
    int bad = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (!(x < 128 && y < 48) && getpixel(b, x, y) >= 32)
                bad++;
    EXPECT_EQ(bad, 0);
}

} // namespace
