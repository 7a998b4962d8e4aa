// Shared by the screen tests: a scratch directory, a font whose glyphs read back as their codes, file helpers.
// SPDX-License-Identifier: MIT
#pragma once
#include "block_font.h"
#include "headless.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

// The title picture's colour: reads back as a blank, like the header band's colour 0.
static const int TITLE_COLOUR = 5;

inline bool file_there(const char *path)
{
    return access(path, F_OK) == 0;
}

// Each test runs in a fresh directory of its own, with fake resources: every glyph is a
// solid block of its own character code, so a drawn text reads back pixel by pixel.
struct ScreenTest : ::testing::Test, ScratchDir {
    void SetUp() override
    {
        headless_once();
        enter("gwk_screens");
        make_resources();
        clear_keys();
        use_dat_password();
        // a packed file under the datafile password tells later whether that password is current
        PACKFILE *p = pack_fopen("probe.pak", "wp");
        ASSERT_NE(p, nullptr);
        pack_fwrite("GWKPROBE", 8, p);
        pack_fclose(p);
    }
    void TearDown() override
    {
        reset_hooks();
        clear_keys();
        use_dat_password();
        free_resources();
        leave();
    }

    static void make_resources(void)
    {
        gwkfont = make_block_font();
        title = create_bitmap(320, 256);
        clear_to_color(title, TITLE_COLOUR);
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        clear_to_color(bmp, 0);
    }
    static void free_resources(void)
    {
        destroy_bitmap(gwkfont);
        destroy_bitmap(title);
        destroy_bitmap(bmp);
        gwkfont = title = bmp = nullptr;
    }

    // The n characters drawn at (x, y) in bmp; a blank where no glyph is.
    static std::string read_text(int x, int y, int n)
    {
        std::string s;
        for (int i = 0; i < n; i++) {
            int c = getpixel(bmp, x + 4 * i + 1, y + 1);
            s += c >= 33 && c < 127 ? (char)c : ' ';
        }
        return s;
    }

    static bool dat_password_current(void)
    {
        PACKFILE *p = pack_fopen("probe.pak", "rp");
        if (!p)
            return false;
        char buf[9] = {};
        long n = pack_fread(buf, 8, p);
        pack_fclose(p);
        return n == 8 && std::string(buf) == "GWKPROBE";
    }
};
