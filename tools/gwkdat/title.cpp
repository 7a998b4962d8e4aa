// The title picture: a night scene and the logo, drawn from the commands of assets/title/scene.txt.
// SPDX-License-Identifier: MIT
#include "objects.h"
#include <math.h>
#include <stdio.h>
#include <string.h>

// Draws a picture by running the commands of a scene text from top to bottom, each painting over
// what is already there. Pixels hold palette indexes, and every drawing function goes through
// plot, which discards points outside the picture. The size command creates the image, so it has
// to precede the others, while the palette may be loaded at any point after it. Random details
// come from seeds given in the text, and the finished image is encoded as the object and also
// written as a preview.
static const int COLOURS = 32;     // the game takes the picture's entries 0..31 only

// Ordered 4x4 dither thresholds, so the gradients band neither here nor on replay.
static const int BAYER[4][4] = {
    {  0,  8,  2, 10 },
    { 12,  4, 14,  6 },
    {  3, 11,  1,  9 },
    { 15,  7, 13,  5 },
};

// Entries may come in any order, and a repeated index takes its last value. All 32 have to be
// given, so no colour is left at a default unnoticed.
static void load_palette(Image &img, const std::string &file)
{
    TextLines s = read_lines(file);
    bool seen[COLOURS] = {};
    for (size_t i = 0; i < s.lines.size(); i++) {
        int line = (int)i + 1;
        std::vector<std::string> w = split_words(s.lines[i]);
        if (w.empty())
            continue;
        if (w.size() != 4)
            fail_at(file, line, 0, "expected: index red green blue");
        int index = read_number(s.path, line, w[0], 0, COLOURS - 1);
        for (int c = 0; c < 3; c++)
            img.pal[index][c] = (uint8_t)read_number(s.path, line, w[1 + c], 0, 255);
        seen[index] = true;
    }
    for (int i = 0; i < COLOURS; i++)
        if (!seen[i])
            fail_at(file, 0, 0, "colour " + std::to_string(i) + " is not given");
}

// Clips silently, so shapes may hang over any edge and callers need no bounds checks of their own.
// Colour 0 is painted like any other.
static void plot(Image &img, int x, int y, int c)
{
    if (x >= 0 && y >= 0 && x < img.w && y < img.h)
        img.at(x, y) = (uint8_t)c;
}

// Steps through `colours` from the first row to the last, dithered between neighbours.
static void gradient(Image &img, int y0, int y1, const std::vector<int> &colours)
{
    int n = (int)colours.size();
    for (int y = y0; y <= y1 && y < img.h; y++) {
        // Position measured in colours: with rows 0 to 100 and three colours, row 25 gives 0.5,
        // halfway between the first and the second. A single row uses the first colour.
        double t = y1 > y0 ? (double)(y - y0) / (y1 - y0) * (n - 1) : 0.0;
        int base = (int)t;
        double frac = t - base;
        for (int x = 0; x < img.w; x++) {
            // The fraction decides how many of 16 neighbouring pixels take the next colour. At 0.5
            // the test is 8 > threshold + 0.5, true for thresholds 0 to 7, so half of them do.
            int k = base + (frac * 16 > BAYER[y & 3][x & 3] + 0.5 ? 1 : 0);
            plot(img, x, y, colours[k < n ? k : n - 1]);
        }
    }
}

// A small generator of its own: the picture must come out the same on every build.
struct Lcg {
    uint32_t state;
    int next(int range)
    {
        // Relies on unsigned wrap-around. The result comes from the upper bits, since the low bits
        // of such a generator repeat after short periods. The range must be above zero.
        state = state * 1103515245u + 12345u;
        return (int)((state >> 16) & 0x7fff) % range;
    }
};

static void stars(Image &img, uint32_t seed, int count, int y0, int y1, int dim, int bright)
{
    Lcg r{ seed };
    for (int i = 0; i < count; i++) {
        // Every star takes its draws from one sequence in a fixed order, so adding or moving a
        // draw rearranges all the stars that follow.
        int x = r.next(img.w), y = y0 + r.next(y1 - y0 + 1);
        // the lower of two draws: most stars are dim, a few shine
        int a = r.next(bright - dim + 1), b = r.next(bright - dim + 1);
        // With dim 10 and bright 12 each draw is 0, 1 or 2, and colour 12 needs a 2 from both,
        // about one star in nine.
        int c = dim + (a < b ? a : b);
        plot(img, x, y, c);
        // About a third of the brightest stars get a dim cross around them. The extra draw happens
        // only for those stars.
        if (c == bright && r.next(3) == 0) {
            plot(img, x - 1, y, dim);
            plot(img, x + 1, y, dim);
            plot(img, x, y - 1, dim);
            plot(img, x, y + 1, dim);
        }
    }
}

// Adding radius to the squared limit acts like a radius half a pixel larger, which rounds the
// outline. With radius 2 the limit is 6, so the top row is three pixels wide instead of a single
// point. Radius 0 gives one pixel.
static void disc(Image &img, int cx, int cy, int radius, int c)
{
    for (int y = -radius; y <= radius; y++)
        for (int x = -radius; x <= radius; x++)
            if (x * x + y * y <= radius * radius + radius)
                plot(img, cx + x, cy + y, c);
}

// The part of a disc that a second, offset disc does not cover: a thin moon that hides
// little of the sky that texts are read on.
static void crescent(Image &img, int cx, int cy, int radius, int dx, int dy, int c)
{
    for (int y = -radius; y <= radius; y++)
        for (int x = -radius; x <= radius; x++) {
            int ox = x - dx, oy = y - dy;
            // Both discs use the same limit, so the cut edge is as round as the outer one. The lit
            // part lies opposite to the offset, and an offset of 0,0 draws nothing.
            if (x * x + y * y <= radius * radius + radius && ox * ox + oy * oy > radius * radius + radius)
                plot(img, cx + x, cy + y, c);
        }
}

// A hill line from three seeded waves and a little roughness, kept within crest +- swing.
static void ridge(Image &img, uint32_t seed, int crest, int swing, int c)
{
    Lcg r{ seed };
    double f[3], p[3];
    for (int k = 0; k < 3; k++) {
        // The first wave turns 0.012 to 0.032 radians per pixel; the second and third draw from
        // two and four times that range, giving finer detail.
        f[k] = (0.012 + r.next(1000) / 1000.0 * 0.02) * (1 << k);
        p[k] = r.next(6283) / 1000.0;
    }
    int rough = 0;
    for (int x = 0; x < img.w; x++) {
        // The roughness wanders by at most one pixel per column and stays within -1 to 1, so it
        // never makes a spike.
        rough += r.next(3) - 1;
        rough = rough < -1 ? -1 : rough > 1 ? 1 : rough;
        // The weights add up to 1, so h stays within -1 to 1. Scaling by swing - 1 leaves the last
        // pixel for the roughness: with swing 20, 19 + 1 reaches exactly 20.
        double h = 0.55 * sin(x * f[0] + p[0]) + 0.3 * sin(x * f[1] + p[1]) + 0.15 * sin(x * f[2] + p[2]);
        int top = crest + (int)lround(h * (swing - 1)) + rough;
        top = top < crest - swing ? crest - swing : top > crest + swing ? crest + swing : top;
        // Fills down to the bottom edge, so a ridge hides whatever was drawn below its line. Far
        // hills therefore need to come before near ones in the scene.
        for (int y = top; y < img.h; y++)
            plot(img, x, y, c);
    }
}

// The rows of an art file after its comments and "key" lines; keys map characters to colours.
static std::vector<std::string> art_rows(const TextLines &s, int keys[256], int &first_line)
{
    std::vector<std::string> rows;
    first_line = 0;
    for (size_t i = 0; i < s.lines.size(); i++) {
        const std::string &l = s.lines[i];
        int line = (int)i + 1;
        // Comments, blank lines and keys are recognised only before the first row. After it every
        // line is a row, even an empty one, so first_line plus a row's index is its line in the
        // file.
        if (rows.empty()) {
            // rows never hold a blank, so a '#' line with one is a comment
            if (l.empty() || (l[0] == '#' && l.find(' ') != std::string::npos))
                continue;
            if (l.compare(0, 4, "key ") == 0) {
                std::vector<std::string> w = split_words(l);
                if (w.size() != 3 || w[1].size() != 1)
                    fail_at(s.path, line, 0, "expected: key CHARACTER COLOUR");
                keys[(unsigned char)w[1][0]] = read_number(s.path, line, w[2], 0, COLOURS - 1);
                continue;
            }
            first_line = line;
        }
        if (l.find(' ') != std::string::npos)
            fail_at(s.path, line, (int)l.find(' ') + 1, "rows of art hold no blanks");
        rows.push_back(l);
    }
    if (rows.empty())
        fail_at(s.path, 0, 0, "no rows of art");
    return rows;
}

static void art(Image &img, const std::string &file, int x0, int y0, int cell)
{
    TextLines s = read_lines(file);
    int keys[256];
    // -1 marks a character without a key, because 0 is a valid colour.
    for (int &k : keys)
        k = -1;
    int first = 0;
    std::vector<std::string> rows = art_rows(s, keys, first);
    for (size_t j = 0; j < rows.size(); j++)
        for (size_t i = 0; i < rows[j].size(); i++) {
            unsigned char ch = (unsigned char)rows[j][i];
            // Tested before the keys, so a dot is transparent even if a key names it.
            if (ch == '.')
                continue;
            if (keys[ch] < 0)
                fail_at(file, first + (int)j, (int)i + 1, std::string("no key for '") + (char)ch + "'");
            // Each character becomes a square of cell by cell pixels: with x0 at 10 and cell 2,
            // column 3 covers x 16 and 17.
            for (int y = 0; y < cell; y++)
                for (int x = 0; x < cell; x++)
                    plot(img, x0 + (int)i * cell + x, y0 + (int)j * cell + y, keys[ch]);
        }
}

// In the order of the command's last six arguments. first to last is the fill from top to bottom,
// and its two ends also serve as the inner step of the bevel.
struct LogoColours {
    int first, last, highlight, shade, outline, shadow;
};

// The logo: a gradient fill with a bevel lit from the top left, a one-pixel outline and a drop shadow.
static void logo(Image &img, const std::string &file, int x0, int y0, int cell, const LogoColours &c)
{
    TextLines s = read_lines(file);
    int keys[256];
    for (int &k : keys)
        k = -1;
    int first = 0;
    std::vector<std::string> rows = art_rows(s, keys, first);
    int w = 0, h = (int)rows.size() * cell;
    for (size_t j = 0; j < rows.size(); j++) {
        if (rows[j].find_first_not_of(".#") != std::string::npos)
            fail_at(file, first + (int)j, (int)rows[j].find_first_not_of(".#") + 1, "logo rows hold '.' and '#' only");
        // The width is that of the longest row in pixels; shorter rows count as empty on their
        // right.
        w = (int)rows[j].size() * cell > w ? (int)rows[j].size() * cell : w;
    }
    // Tells whether a logo pixel lies inside a letter. Negative positions are refused first,
    // because -1 / cell truncates to 0 for a cell above 1 and would read the first row or column.
    // The bevel and outline loops depend on this, as they ask about pixels beyond the edges.
    auto in = [&](int x, int y) {
        if (x < 0 || y < 0 || y >= h)
            return false;
        const std::string &r = rows[y / cell];
        return x / cell < (int)r.size() && r[x / cell] == '#';
    };
    // The shadow goes first, three pixels right and down, so that the outline and then the fill
    // cover the part of it under the letters.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (in(x, y))
                plot(img, x0 + x + 3, y0 + y + 3, c.shadow);
    // Starts at -1 and ends one past the size, as the outline lies outside the letters. Diagonal
    // neighbours count too, which closes the corners.
    for (int y = -1; y <= h; y++)
        for (int x = -1; x <= w; x++) {
            if (in(x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    near = near || in(x + dx, y + dy);
            if (near)
                plot(img, x0 + x, y0 + y, c.outline);
        }
    int n = c.last - c.first + 1;
    for (int y = 0; y < h; y++) {
        // Spreads the colours over the full height: with colours 8 to 11 and 28 rows, row 9 gives
        // 9 / 27 * 3 = 1, which is colour 9.
        double t = (double)y / (h - 1) * (n - 1);
        int base = (int)t;
        double frac = t - base;
        for (int x = 0; x < w; x++) {
            if (!in(x, y))
                continue;
            int k = base + (frac * 16 > BAYER[y & 3][x & 3] + 0.5 ? 1 : 0);
            int col = c.first + (k < n ? k : n - 1);
            // a bevel two pixels deep: lit on the top and left, in shadow on the bottom and right
            if (!in(x, y - 1) || !in(x - 1, y))
                col = c.highlight;
            else if (!in(x, y + 1) || !in(x + 1, y))
                col = c.shade;
            else if (!in(x, y - 2) || !in(x - 2, y))
                col = c.first;
            else if (!in(x, y + 2) || !in(x + 2, y))
                col = c.last;
            plot(img, x0 + x, y0 + y, col);
        }
    }
}

static Image draw_scene(const std::string &dir)
{
    std::string file = dir + "/scene.txt";
    TextLines s = read_lines(file);
    Image img;
    bool have_palette = false;
    for (size_t i = 0; i < s.lines.size(); i++) {
        int line = (int)i + 1;
        std::vector<std::string> w = split_words(s.lines[i]);
        if (w.empty())
            continue;
        const std::string &cmd = w[0];
        // k counts words with the command as 0, so arg(1, ...) is the first argument. The limits
        // passed here keep the drawing functions within the values they can handle.
        auto arg = [&](size_t k, int lo, int hi) {
            if (k >= w.size())
                fail_at(file, line, 0, cmd + ": too few arguments");
            return read_number(s.path, line, w[k], lo, hi);
        };
        auto exactly = [&](size_t n) {
            if (w.size() != n + 1)
                fail_at(file, line, 0, cmd + " takes " + std::to_string(n) + " arguments");
        };
        // Starts a fresh image, so nothing drawn or loaded before it is kept. Clearing the lowest
        // bit rounds an odd width down: 641 becomes 640.
        if (cmd == "size") {
            exactly(2);
            // Allegro's LBM reader overflows on odd widths
            img = Image(arg(1, 320, 1024) & ~1, arg(2, 256, 1024));
            continue;
        }
        // A width of 0 means that no size has been given yet; the commands below use the image's
        // height for their limits.
        if (img.w == 0)
            fail_at(file, line, 0, "the first command is size");
        if (cmd == "palette") {
            exactly(1);
            load_palette(img, dir + "/" + w[1]);
            have_palette = true;
        } else if (cmd == "gradient") {
            if (w.size() < 4)
                fail_at(file, line, 0, "gradient takes two rows and at least one colour");
            std::vector<int> colours;
            for (size_t k = 3; k < w.size(); k++)
                colours.push_back(arg(k, 0, COLOURS - 1));
            gradient(img, arg(1, 0, img.h - 1), arg(2, 0, img.h - 1), colours);
        } else if (cmd == "stars") {
            exactly(6);
            // y0 is read first because it is the lower limit of y1, as dim is for bright. That
            // keeps the ranges stars passes to its generator at 1 or more.
            int y0 = arg(3, 0, img.h - 1), y1 = arg(4, y0, img.h - 1), dim = arg(5, 0, COLOURS - 1);
            stars(img, (uint32_t)arg(1, 0, 1 << 30), arg(2, 0, 100000), y0, y1, dim, arg(6, dim, COLOURS - 1));
        } else if (cmd == "disc") {
            exactly(4);
            disc(img, arg(1, -1024, 2048), arg(2, -1024, 2048), arg(3, 0, 1024), arg(4, 0, COLOURS - 1));
        } else if (cmd == "crescent") {
            exactly(6);
            crescent(img, arg(1, -1024, 2048), arg(2, -1024, 2048), arg(3, 0, 1024), arg(4, -1024, 1024),
                     arg(5, -1024, 1024), arg(6, 0, COLOURS - 1));
        } else if (cmd == "ridge") {
            exactly(4);
            // The swing is at least 1, so the swing - 1 in ridge does not go negative.
            ridge(img, (uint32_t)arg(1, 0, 1 << 30), arg(2, 0, img.h - 1), arg(3, 1, img.h), arg(4, 0, COLOURS - 1));
        } else if (cmd == "art") {
            exactly(4);
            art(img, dir + "/" + w[1], arg(2, -1024, 2048), arg(3, -1024, 2048), arg(4, 1, 64));
        } else if (cmd == "logo") {
            exactly(10);
            LogoColours c{ arg(5, 0, COLOURS - 1), arg(6, 0, COLOURS - 1), arg(7, 0, COLOURS - 1),
                           arg(8, 0, COLOURS - 1), arg(9, 0, COLOURS - 1), arg(10, 0, COLOURS - 1) };
            // Guarantees logo at least one fill colour; equal ends give a plain fill.
            if (c.last < c.first)
                fail_at(file, line, 0, "logo: the last gradient colour comes before the first");
            logo(img, dir + "/" + w[1], arg(2, -1024, 2048), arg(3, -1024, 2048), arg(4, 1, 64), c);
        } else {
            fail_at(file, line, 1, "unknown command \"" + cmd + "\"");
        }
    }
    if (img.w == 0 || !have_palette)
        fail_at(file, 0, 0, "a scene needs a size and a palette");
    return img;
}

Bytes build_title(const std::string &assets, const std::string &out)
{
    Image img = draw_scene(assets + "/title");
    // the preview shows the whole picture; the game shows rows 56 and below
    png_write(out + "/title_preview.png", img, 2);
    return lbm_encode(img);
}
