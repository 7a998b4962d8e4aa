// gwkicons: the desktop icons, the player's first frame from gwk.dat scaled up.  Usage: gwkicons GWK_DAT OUTDIR
// Writes OUTDIR/<n>x<n>/apps/grommelwick.png for each size, in the hicolor theme's layout.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "tooling.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>

static const int FRAME_X = 0;    // facing right, walk frame 0
static const int FRAME_Y = 32;   // the player's row of the sprite sheet
static const int FRAME_SIZE = 16;

static void make_dirs(const std::string &path)
{
    for (size_t i = 1; i <= path.size(); i++)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

// The sheet and the palette as the game shows them: the player's colours come from the
// block sheet's palette and the three fixed entries, so the icon wears his real colours.
static BITMAP *load_player_colours(const std::string &dat)
{
    use_dat_password();
    BITMAP *sheet = load_lbm((dat + "#bobs").c_str(), pal2);
    BITMAP *sheet_blocks = load_lbm((dat + "#blocks").c_str(), pal);
    if (sheet_blocks)
        destroy_bitmap(sheet_blocks);
    if (!sheet || !sheet_blocks || bitmap_color_depth(sheet) != 8) {
        fprintf(stderr, "gwkicons: %s has no usable \"bobs\" and \"blocks\" pictures\n", dat.c_str());
        if (sheet)
            destroy_bitmap(sheet);
        return nullptr;
    }
    remap_sprites(sheet);
    memcpy(&pal[16], &pal2[0], 32 * sizeof(RGB));
    build_palette();
    if (sheet->w < FRAME_X + FRAME_SIZE || sheet->h < FRAME_Y + FRAME_SIZE) {
        fprintf(stderr, "gwkicons: the sprite sheet is too small for the player's frame\n");
        destroy_bitmap(sheet);
        return nullptr;
    }
    return sheet;
}

// Nearest neighbour: every sheet pixel becomes a square of size / 16; colour 0 stays transparent.
static std::vector<uint8_t> scale_frame(BITMAP *sheet, int size)
{
    int k = size / FRAME_SIZE;
    std::vector<uint8_t> rgba((size_t)size * size * 4, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            int p = getpixel(sheet, FRAME_X + x / k, FRAME_Y + y / k);
            if (p <= 0)
                continue;
            uint8_t *d = &rgba[((size_t)y * size + x) * 4];
            d[0] = (uint8_t)(pal[p].r * 255 / 63);
            d[1] = (uint8_t)(pal[p].g * 255 / 63);
            d[2] = (uint8_t)(pal[p].b * 255 / 63);
            d[3] = 255;
        }
    return rgba;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gwkicons GWK_DAT OUTDIR\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "gwkicons: cannot start Allegro\n");
        return 1;
    }
    set_color_conversion(COLORCONV_NONE);
    BITMAP *sheet = load_player_colours(argv[1]);
    if (!sheet)
        return 1;
    int status = 0;
    for (int size : ICON_SIZES) {
        std::string dir = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        make_dirs(dir);
        std::string path = dir + "/grommelwick.png";
        if (!png_write_rgba(path, size, size, scale_frame(sheet, size))) {
            fprintf(stderr, "gwkicons: cannot write %s\n", path.c_str());
            status = 1;
            break;
        }
    }
    destroy_bitmap(sheet);
    return status;
}
