// The block sheet "blocks" and the sprite sheet "bobs" from assets/art/, with 4x previews in the build folder.
// SPDX-License-Identifier: MIT
#include "art.h"
#include "objects.h"
#include <stdio.h>
#include <string.h>

static const int BLOCKS_W = 320, BLOCKS_H = 232;
static const int BOBS_W = 416, BOBS_H = 240;
static const int TILES_Y = 200, SHADES_Y = 168;
static const int PREVIEW_SCALE = 4;

static void preview(const std::string &path, const Image &shown)
{
    if (!png_write(path, shown, PREVIEW_SCALE))
        fprintf(stderr, "gwkdat: cannot write the preview %s\n", path.c_str());
}

// Tile t (cell value t + 1) at (8 (t mod 40), 200 + 8 (t div 40)), its second shade 32 rows above.
Bytes build_blocks(const std::string &assets, const std::string &out)
{
    ArtPalette ap = read_palette(assets + "/art/palette.txt");
    std::vector<Tile> tiles = read_tiles(assets + "/art/blocks.txt", ap);
    Image img(BLOCKS_W, BLOCKS_H);
    memcpy(img.pal, ap.main, sizeof img.pal);
    for (int v = 1; v <= 160; v++) {
        if (!tiles[v].drawn)
            continue;
        int t = v - 1, x0 = (t % 40) * 8, y0 = (t / 40) * 8;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                img.at(x0 + x, TILES_Y + y0 + y) = tiles[v].px[y][x];
                img.at(x0 + x, SHADES_Y + y0 + y) = tiles[v].shade[y][x];
            }
    }
    Image shown = img;
    compose_main_palette(ap, shown.pal);
    preview(out + "/blocks_preview.png", shown);
    return lbm_encode(img);
}

// The sheet keeps the sprites' own colour numbers; the preview shows them as the game
// remaps them at start-up, through the main palette.
Bytes build_bobs(const std::string &assets, const std::string &out)
{
    ArtPalette ap = read_palette(assets + "/art/palette.txt");
    Image img(BOBS_W, BOBS_H);
    for (int p = 0; p < 32; p++)
        memcpy(img.pal[p], ap.sprite[p], 3);
    draw_sprites(assets + "/art/sprites.txt", ap, img);
    Image shown = img;
    compose_main_palette(ap, shown.pal);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            int p = img.at(x, y);
            if (p > 0)
                shown.at(x, y) = (uint8_t)(in_player_region(x, y) ? p + 48 : p == 3 ? 15 : p + 16);
        }
    preview(out + "/bobs_preview.png", shown);
    std::vector<Tile> tiles = read_tiles(assets + "/art/blocks.txt", ap);
    scene_preview(assets + "/art/scene.txt", tiles, shown, shown.pal, out + "/scene_preview.png");
    return lbm_encode(img);
}
