// The title picture behind the menu, the information screen and the hall of fame: white text reads on it.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include <algorithm>
#include <math.h>
#include <stdio.h>

namespace {

// The screens show the picture's 320x200 region from row 56.
const int REGION_Y = 56, REGION_W = 320, REGION_H = 200;
// The hall of fame and the information screen put their first four lines at y 0, 10, 20
// and 30, eight rows each; the rows between them are taken too, as the readme scrolls.
const int TOP_ROWS = 40;
const double WANTED_RATIO = 4.5;     // the usual accessibility measure for body text
const double WANTED_SHARE = 95.0;    // per cent of the region's pixels

double linear(int v63)
{
    double s = v63 / 63.0;
    return s <= 0.04045 ? s / 12.92 : pow((s + 0.055) / 1.055, 2.4);
}

double luminance(const RGB &c)
{
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(TitlePicture, WhiteTextReadsOnTheScreensBackground)
{
    headless_once();
    use_dat_password();
    PALETTE blocks_pal, title_pal;
    BITMAP *blocks = load_lbm(BUILD_DIR "/gwk.dat#blocks", blocks_pal);
    BITMAP *title = load_lbm(BUILD_DIR "/gwk.dat#title", title_pal);
    use_no_password();
    ASSERT_NE(blocks, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_GE(title->h, REGION_Y + REGION_H);
    ASSERT_GE(title->w, REGION_W);
    // the font's face is entry 1 of the main palette; the picture keeps its own 32 colours
    double face = luminance(blocks_pal[1]);
    int passing = 0, top_failing = 0;
    double worst_top = 1e9, worst = 1e9;
    for (int y = 0; y < REGION_H; y++)
        for (int x = 0; x < REGION_W; x++) {
            int p = getpixel(title, x, REGION_Y + y);
            ASSERT_LT(p, 32) << "pixel " << x << "," << y << " is past the colours the game takes";
            double c = contrast(face, luminance(title_pal[p]));
            passing += c >= WANTED_RATIO;
            worst = std::min(worst, c);
            if (y < TOP_ROWS) {
                worst_top = std::min(worst_top, c);
                top_failing += c < WANTED_RATIO;
            }
        }
    double share = 100.0 * passing / (REGION_W * REGION_H);
    printf("title background: %.2f %% of the pixels give white text %.1f:1 or more (lowest %.2f:1); "
           "rows 0..%d: lowest %.2f:1, %d pixels below\n",
           share, WANTED_RATIO, worst, TOP_ROWS - 1, worst_top, top_failing);
    EXPECT_GE(share, WANTED_SHARE);
    EXPECT_GE(worst_top, WANTED_RATIO);
    destroy_bitmap(blocks);
    destroy_bitmap(title);
}

} // namespace
