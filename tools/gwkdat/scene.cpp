// The review picture of assets/art/scene.txt: a sample room drawn with the sheets as the game draws it.
// SPDX-License-Identifier: MIT
#include "art.h"
#include "gwk.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Paints a 320x200 picture of one room from a scene text and writes it as a PNG. The text is
// parsed completely first, into a grid of cell values and two lists of sprites, and only then is
// anything drawn. Drawing goes from back to front, with colour 0 transparent for tiles and sprites
// alike, so the order of the passes decides what hides what.
static void masked(Image &dst, const Image &src, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int X = dx + x, Y = dy + y;
            if (X < 0 || Y < 0 || X >= dst.w || Y >= dst.h || sx + x >= src.w || sy + y >= src.h)
                continue;
            uint8_t p = src.at(sx + x, sy + y);
            if (p)
                dst.at(X, Y) = p;
        }
}

// Draws the cells whose block belongs to the given layer. A cell value indexes tiles directly but
// block one lower, so value 1 uses tiles[1] and block[0]. Rows sit four pixels up: row 0 shows
// only its lower half, and row 24 starts at 188 and is cut at 192.
static void draw_layer(Image &frame, const std::vector<Tile> &tiles, const std::vector<int> &cells,
                       const uint8_t *shades, int layer)
{
    for (int row = 0; row < 25; row++)
        for (int col = 0; col < 40; col++) {
            int v = cells[row * 40 + col];
            if (v < 1 || v > 160 || !tiles[v].drawn || block[v - 1].layer != layer)
                continue;
            const Tile &t = tiles[v];
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) {
                    uint8_t p = shades[row * 40 + col] ? t.shade[y][x] : t.px[y][x];
                    int Y = row * 8 - 4 + y;
                    if (p && Y >= 0 && Y < 192)
                        frame.at(col * 8 + x, Y) = p;
                }
        }
}

// scene.txt: "legend CHAR VALUE" lines, "room" and 25 rows of 40 characters, then
// "sprite X Y SX SY [SIZE]" (a sheet square drawn with its top-left at X,Y) and
// "player X Y FRAME" (the player's feet point and walk frame 0..7).
void scene_preview(const std::string &scene, const std::vector<Tile> &tiles, const Image &bobs,
                   const uint8_t pal[256][3], const std::string &png)
{
    TextLines t = read_lines(scene);
    // A dot means an empty cell without needing a legend line, since draw_layer skips value 0.
    std::map<char, int> legend{ { '.', 0 } };
    std::vector<int> cells(1000, 0);
    struct Sprite {
        int x, y, sx, sy, size;
    };
    // Players are kept apart so that they are drawn over the sprites wherever their lines stand in
    // the text.
    std::vector<Sprite> sprites, players;
    for (size_t n = 0; n < t.lines.size(); n++) {
        int line = (int)n + 1;
        std::vector<std::string> w = split_words(t.lines[n]);
        if (w.empty())
            continue;
        if (w[0] == "legend" && w.size() == 3 && w[1].size() == 1) {
            legend[w[1][0]] = read_number(t.path, line, w[2], 0, 255);
        } else if (w[0] == "room") {
            for (int r = 0; r < 25; r++) {
                if (n + 1 + r >= t.lines.size() || t.lines[n + 1 + r].size() < 40)
                    fail_at(t.path, line + 1 + r, 0, "a room row has 40 characters");
                for (int c = 0; c < 40; c++) {
                    auto it = legend.find(t.lines[n + 1 + r][c]);
                    if (it == legend.end())
                        fail_at(t.path, line + 1 + r, c + 1, "character not in the legend");
                    cells[r * 40 + c] = it->second;
                }
            }
            // Steps over the rows just read, which would otherwise be parsed as commands; the
            // loop's own n++ then moves to the line after them.
            n += 25;
        } else if (w[0] == "sprite" && (w.size() == 5 || w.size() == 6)) {
            auto at = [&](size_t k) { return read_number(t.path, line, w[k]); };
            sprites.push_back({ at(1), at(2), at(3), at(4), w.size() == 6 ? at(5) : 16 });
        } else if (w[0] == "player" && w.size() == 4) {
            int f = read_number(t.path, line, w[3], 0, 7);
            // Turns the feet point into a top-left corner: feet at 100,100 put the square at
            // 92,80. Frame 3 is taken from 48,32 in the sheet.
            players.push_back({ read_number(t.path, line, w[1]) - 8, read_number(t.path, line, w[2]) - 20, f * 16, 32, 16 });
        } else {
            fail_at(t.path, line, 0, "expected: legend CHAR VALUE | room | sprite X Y SX SY [SIZE] | player X Y FRAME");
        }
    }
    // the same shade pattern as every game: 4.3BSD random seeded with 42
    uint8_t shades[1400];
    // Seeding comes directly before the draws, as any draw in between would shift the whole
    // pattern. Values 0 to 50 of 0 to 99 choose the second shade, slightly more than half.
    gwk_srandom(42);
    for (int i = 0; i < 1400; i++)
        shades[i] = gwk_random() % 100 <= 50 ? 32 : 0;
    init_blockdat();
    Image frame(320, 200);
    memcpy(frame.pal, pal, sizeof frame.pal);
    // Layer 1 lies behind the sprites and layer 0, drawn last, covers them.
    draw_layer(frame, tiles, cells, shades, 1);
    for (const Sprite &s : sprites)
        masked(frame, bobs, s.sx, s.sy, s.size, s.size, s.x, s.y);
    for (const Sprite &s : players)
        masked(frame, bobs, s.sx, s.sy, 16, 16, s.x, s.y);
    draw_layer(frame, tiles, cells, shades, 0);
    // A failed preview is only reported, and the build carries on.
    if (!png_write(png, frame, 4))
        fprintf(stderr, "gwkdat: cannot write the preview %s\n", png.c_str());
}
