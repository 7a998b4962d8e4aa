// gwkshot: a frame of a game as a PNG at twice its size, for the README and software centres.
// Usage: gwkshot BUILD_DIR OUTPUT [FRAME]. Plays the real game headless from BUILD_DIR's gwk.dat,
// nobody at the keys, and keeps frame FRAME (default 150) as it would be shown, then leaves with ESC.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "platform/seams.h"
#include "tooling.h"
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long wanted = 150;
static long shown = 0;
static bool written = false;
static const char *output = nullptr;

// The frame with the palette on the display at that moment, so the flashing items have a colour.
static void keep_frame(void)
{
    if (++shown != wanted || written)
        return;
    Image img(SCREEN_W_PX, SCREEN_H_PX);
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++)
            img.at(x, y) = (uint8_t)getpixel(bmp, x, y);
    for (int i = 0; i < 256; i++) {
        img.pal[i][0] = (uint8_t)(shown_pal[i].r * 255 / 63);
        img.pal[i][1] = (uint8_t)(shown_pal[i].g * 255 / 63);
        img.pal[i][2] = (uint8_t)(shown_pal[i].b * 255 / 63);
    }
    written = png_write(output, img, 2);
    key[KEY_ESC] = -1;
}

static void no_wait(void) {}

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: gwkshot BUILD_DIR OUTPUT [FRAME]\n");
        return 2;
    }
    output = argv[2];
    if (argc == 4)
        wanted = atol(argv[3]);
    if (headless_init() != 0) {
        fprintf(stderr, "gwkshot: cannot start Allegro\n");
        return 1;
    }
    // the output path may be relative to where we were called from
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 1;
    std::string out = output[0] == '/' ? std::string(output) : std::string(cwd) + "/" + output;
    output = out.c_str();
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "gwkshot: no folder %s\n", argv[1]);
        return 1;
    }
    set_color_conversion(COLORCONV_NONE);
    use_dat_password();
    if (load_resources_headless() != 0)
        return 1;
    present_hook = keep_frame;
    tick_hook = no_wait;
    game();
    if (!written) {
        fprintf(stderr, "gwkshot: the game ended before frame %ld, or %s cannot be written\n", wanted, output);
        return 1;
    }
    return 0;
}
