// Fuzz target: the information screen's readme from arbitrary bytes, laid out, scrolled and drawn.
// SPDX-License-Identifier: MIT
#include "fuzz.h"
#include <vector>

static int frames, pattern;

// A frame each of Page Down, Down, Up and Page Up as the pattern byte allows, then ESC: the
// layout of the text and the scrolling's limits are what is fuzzed, not the drawing of frames.
static void readme_tick(void)
{
    frames++;
    int phase = frames;
    key[KEY_PGDN] = phase == 0 && (pattern & 1) ? -1 : 0;
    key[KEY_DOWN] = phase == 1 && (pattern & 2) ? -1 : 0;
    key[KEY_SPACE] = phase == 1 && (pattern & 4) ? -1 : 0;
    key[KEY_UP] = phase == 2 && (pattern & 8) ? -1 : 0;
    key[KEY_PGUP] = phase == 3 && (pattern & 16) ? -1 : 0;
    key[KEY_ESC] = phase >= 4 ? -1 : 0;
}

// input: a pattern byte, then the readme's bytes. Each input is put into a datafile of
// its own, since the screen reads the object from gwk.dat.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(false);
    static bool ready = false;
    if (!ready) {
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        title = create_bitmap(TITLE_W, TITLE_H);
        gwkfont = create_bitmap(FONT_W, FONT_H);
        clear_to_color(title, 130);
        for (int x = 0; x < FONT_W; x++)
            for (int y = 0; y < FONT_H; y++)
                putpixel(gwkfont, x, y, (x * 7 + y) % 3);
        ready = true;
    }
    Input in(data, size);
    pattern = in.byte();
    size_t got;
    const uint8_t *text = in.take(in.left(), got);
    std::vector<DatObject> objects = { { "readme", Bytes(text, text + got) } };
    if (!write_datafile(DATAFILE_NAME, objects, DAT_PASSWORD))
        abort();
    use_dat_password();
    frames = 0;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    tick_hook = readme_tick;
    information();
    tick_hook = fuzz_tick;
    return 0;
}
