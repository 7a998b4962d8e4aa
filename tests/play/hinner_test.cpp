// The completion sequence: its palette ramp, the star field, the figure, the drops, the texts
// and its only way out.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"
#include <functional>

namespace {

#define DROP_COLOR 150

struct HinnerTest : PlayTest {
    // Runs the sequence; `each` sees every frame shown, numbered from 1, and returns false to
    // hold ESC.
    static void run(std::function<bool(int)> each)
    {
        install_tick_step([&](long n) {
            if (!each((int)n))
                hold(KEY_ESC);
        });
        hinner();
        clear_keys();
    }

    // The left-most and lowest pixels drawn in a colour range.
    static void extent(int lo, int hi, int *min_x, int *max_y)
    {
        *min_x = 9999;
        *max_y = -9999;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                int c = getpixel(bmp, x, y);
                if (c >= lo && c <= hi) {
                    *min_x = x < *min_x ? x : *min_x;
                    *max_y = y > *max_y ? y : *max_y;
                }
            }
    }

    static void paint_drops(int color)
    {
        for (int t = 43; t <= 48; t++)
            paint_tile(t, color);
    }
};

TEST_F(HinnerTest, EscHeldAtTheStartReturnsBeforeAnyFrameWithTheRampSet)
{
    hold(KEY_ESC);
    long start = ticks_waited;
    hinner();
    EXPECT_EQ(ticks_waited, start);
    EXPECT_EQ(presents(), 0);
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(shown_pal[255 - i].r, i);
        EXPECT_EQ(shown_pal[255 - i].g, i);
        EXPECT_EQ(shown_pal[255 - i].b, i);
    }
}

TEST_F(HinnerTest, StarsFillInFromTheRightAndComeBack)
{
    paint_drops(0);
    int first = 0, second = 0, late = 0, unused;
    run([&](int n) {
        if (n == 1)
            extent(192, 254, &first, &unused);
        if (n == 2)
            extent(192, 254, &second, &unused);
        if (n == 400)
            extent(192, 200, &late, &unused);   // the fastest stars, long past one crossing
        return n < 400;
    });
    // every star starts beyond the right edge and moves at most 3.15 pixels a frame
    EXPECT_GE(first, 316);
    EXPECT_LT(first, 320);
    EXPECT_GE(second, 313);
    EXPECT_LT(late, 320);
}

TEST_F(HinnerTest, DropsFallFromAboveAndComeBack)
{
    paint_drops(DROP_COLOR);
    int min_x, first_y = 0, late_y = 0;
    run([&](int n) {
        if (n == 1)
            extent(DROP_COLOR, DROP_COLOR, &min_x, &first_y);
        if (n == 600)
            extent(DROP_COLOR, DROP_COLOR, &min_x, &late_y);
        return n < 600;
    });
    // a drop starts at or above the top and moves down one pixel a frame
    EXPECT_LE(first_y, 1 + 7);
    // after 600 frames every drop has left through the bottom or the left at least once
    EXPECT_GE(late_y, 0);
}

// The drops follow the generator in the order the set-up and the frames draw from it: 600
// draws for the stars, then tile, x and y of each drop; in each frame the flash colour, then a
// drift of 0..2 to the left per drop. In the first 60 frames no star has reached the left edge
// and no drop the bottom, so nothing else draws; a drop that passes x = -16 goes to x = 320.
TEST_F(HinnerTest, DropsDriftLeftFromTheirDrawnPlacesAndWrapToTheRight)
{
    for (int t = 43; t <= 48; t++)
        paint_tile(t, 150 + t - 43);
    struct Drop {
        int x, y, tile;
        bool wrapped;
    } model[30];
    gwk_srandom(42);
    for (int i = 0; i < 600; i++)
        gwk_random();
    for (Drop &d : model) {
        d.tile = (int)(gwk_random() % 6) + 43;
        d.x = (int)(gwk_random() % 320);
        d.y = -(int)(gwk_random() % 200);
        d.wrapped = false;
    }
    int wrapped = 0;
    for (int n = 1; n <= 60; n++) {
        gwk_random();
        for (Drop &d : model) {
            d.x += (int)(gwk_random() % 3) - 2;
            d.y += 1;
            if (d.x < -16) {
                d.x = 320;
                d.wrapped = true;
                wrapped++;
            }
        }
    }
    ASSERT_GT(wrapped, 0) << "the fixture needs a drop that wraps";

    gwk_srandom(42);
    run([&](int n) { return n < 60; });
    int checked = 0, checked_wrapped = 0;
    for (int k = 0; k < 30; k++) {
        const Drop &d = model[k];
        bool text_row = (d.y >= 10 && d.y < 18) || (d.y >= 30 && d.y < 38) || d.y >= 180;
        if (d.x < 0 || d.x >= 320 || d.y < 0 || text_row)
            continue;
        bool covered = false;
        for (int j = k + 1; j < 30; j++)
            covered = covered || (model[j].x <= d.x && d.x < model[j].x + 8 && model[j].y <= d.y && d.y < model[j].y + 8);
        if (covered)
            continue;
        EXPECT_EQ(getpixel(bmp, d.x, d.y), 150 + d.tile - 43) << "drop " << k << " at " << d.x << "," << d.y;
        EXPECT_NE(getpixel(bmp, d.x - 1, d.y), 150 + d.tile - 43) << "drop " << k;
        checked++;
        checked_wrapped += d.wrapped;
    }
    EXPECT_GT(checked, 3);
    EXPECT_GT(checked_wrapped, 0) << "no wrapped drop was in sight";
}

TEST_F(HinnerTest, FigureTurnsOnceEvery128FramesAtDoubleSize)
{
    paint_drops(0);
    // a figure whose right half is empty shows which way up it is
    rectfill(sprites, 8, 32, 15, 47, 0);
    int left64 = -1, right64 = -1, left128 = -1, right128 = -1, corner128 = -1, outside128 = -1;
    run([&](int n) {
        if (n == 64) {                     // half a turn
            left64 = getpixel(bmp, 156, 108);
            right64 = getpixel(bmp, 180, 108);
        }
        if (n == 128) {                    // a whole turn: upright, 32 x 32 from (152, 92)
            left128 = getpixel(bmp, 156, 108);
            right128 = getpixel(bmp, 180, 108);
            corner128 = getpixel(bmp, 153, 93);
            outside128 = getpixel(bmp, 150, 108);
        }
        return n < 128;
    });
    EXPECT_NE(left64, PLAYER_COLOR);
    EXPECT_EQ(right64, PLAYER_COLOR);
    EXPECT_EQ(left128, PLAYER_COLOR);
    EXPECT_NE(right128, PLAYER_COLOR);
    EXPECT_EQ(corner128, PLAYER_COLOR);
    EXPECT_NE(outside128, PLAYER_COLOR);
}

TEST_F(HinnerTest, TextsStandAndEntryFifteenFlashesOnTheFourthFrames)
{
    paint_drops(0);
    std::vector<RGB> colours;
    run([&](int n) {
        colours.push_back(shown_pal[15]);
        return n < 40;
    });
    EXPECT_EQ(getpixel(bmp, 118 + 1, 11), 'E');
    EXPECT_EQ(getpixel(bmp, 114 + 1, 11), 0);
    EXPECT_EQ(getpixel(bmp, 70 + 1, 31), 'W');
    EXPECT_EQ(getpixel(bmp, 60 + 1, 181), 'Z');
    EXPECT_EQ(getpixel(bmp, 60 + 1, 191), '.');
    for (size_t i = 0; i < colours.size(); i++) {
        const RGB &before = i ? colours[i - 1] : pal[15];
        bool same = colours[i].r == before.r && colours[i].g == before.g && colours[i].b == before.b;
        if ((i + 1) % 16 % 4 != 1) {
            EXPECT_TRUE(same) << "frame " << i + 1;
        }
    }
}

} // namespace
