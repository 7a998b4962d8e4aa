// The true-colour present: the frame through the palette at every scale, frames that change a
// little, and colours that change with no frame (the death flash over the last frame shown).
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include "headless.h"
#include <string.h>

namespace {

int spread(int c) { return (c << 2) | (c >> 4); }

// A frame of speckled colours 0..63, so that every byte lane and many entries are met.
void speckle(BITMAP *b, unsigned seed)
{
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            seed = seed * 1103515245u + 12345u;
            putpixel(b, x, y, (int)((seed >> 16) % 64));
        }
}

struct TrueColour : ::testing::Test {
    BITMAP *target = nullptr;
    BITMAP *frame = nullptr;
    int fx = 0, fy = 0, scale = 1;

    void SetUp() override
    {
        headless_once();
        frame = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);
        speckle(frame, 1);
        for (int i = 0; i < PAL_SIZE; i++)
            shown_pal[i] = RGB{ (unsigned char)(i % 64), (unsigned char)((i * 7) % 64), (unsigned char)((i * 13) % 64), 0 };
    }

    void TearDown() override
    {
        detach_truecolour();
        tick_hook = nullptr;
        destroy_bitmap(frame);
        if (target)
            destroy_bitmap(target);
    }

    void attach(int depth, int w, int h, int x, int y, int s)
    {
        if (target)
            destroy_bitmap(target);
        target = create_bitmap_ex(depth, w, h);
        clear_to_color(target, makecol_depth(depth, 1, 2, 3));
        ASSERT_EQ(attach_truecolour(target, shown_pal), 0);
        fx = x;
        fy = y;
        scale = s;
    }

    int expected(int x, int y, BITMAP *shown)
    {
        int i = 0;
        if (x >= fx && y >= fy && x < fx + SCREEN_W_PX * scale && y < fy + SCREEN_H_PX * scale)
            i = getpixel(shown, (x - fx) / scale, (y - fy) / scale);
        const RGB &c = shown_pal[i];
        return makecol_depth(bitmap_color_depth(target), spread(c.r), spread(c.g), spread(c.b));
    }

    // Every pixel of the target as `shown` would look in the palette as it stands; the first
    // pixel that is not, or -1.
    long first_wrong(BITMAP *shown)
    {
        for (int y = 0; y < target->h; y++)
            for (int x = 0; x < target->w; x++)
                if (getpixel(target, x, y) != expected(x, y, shown))
                    return (long)y * target->w + x;
        return -1;
    }
};

TEST_F(TrueColour, EveryScaleAndPlaceShowsTheFrameInItsColours)
{
    struct Case {
        int depth, w, h, x, y, scale;
    } cases[] = {
        // depth    w     h    x    y  scale
        {   32,   320,  200,   0,   0,   1 },
        {   32,   640,  400,   0,   0,   2 },
        {   32,   960,  600,   0,   0,   3 },
        {   32,  1280, 1024,   0, 112,   4 },   // full screen: a border of entry 0 around it
        {   32,  1000,  700,  17,  50,   3 },
        {   16,   960,  600,   0,   0,   3 },
        {   15,   330,  210,   5,   5,   1 },
    };
    for (const Case &c : cases) {
        attach(c.depth, c.w, c.h, c.x, c.y, c.scale);
        present_truecolour(frame, c.x, c.y, c.scale);
        EXPECT_EQ(first_wrong(frame), -1) << c.depth << " bits, " << c.w << "x" << c.h << " at scale " << c.scale;
    }
}

// Only what changed is written again: frames that differ in a few places, in one row, in
// nothing, and a frame moved to another place, must each leave the whole target right.
TEST_F(TrueColour, FramesThatChangeALittleAreShownWhole)
{
    attach(32, 1000, 700, 20, 30, 3);
    present_truecolour(frame, fx, fy, scale);
    unsigned seed = 5;
    for (int round = 0; round < 12; round++) {
        seed = seed * 1103515245u + 12345u;
        int x = (int)(seed >> 8) % SCREEN_W_PX, y = (int)(seed >> 16) % SCREEN_H_PX;
        switch (round % 4) {
        case 0: rectfill(frame, x, y, x + 15, y + 15, (int)(seed % 64)); break;      // a sprite
        case 1: putpixel(frame, x, y, (getpixel(frame, x, y) + 1) % 64); break;     // one pixel
        case 2: hline(frame, 0, y, SCREEN_W_PX - 1, 7); break;                       // a whole row
        case 3: break;                                                               // nothing
        }
        present_truecolour(frame, fx, fy, scale);
        ASSERT_EQ(first_wrong(frame), -1) << "round " << round;
    }
    // the same frame somewhere else: the old place is not left showing through
    fx = 0;
    fy = 0;
    clear_to_color(target, 0);
    attach_truecolour(target, shown_pal);
    present_truecolour(frame, fx, fy, scale);
    EXPECT_EQ(first_wrong(frame), -1);
}

// How often each cell of 8x8 is in the boxes the last present sent.
struct Cells {
    int n[SCREEN_H_PX / 8][SCREEN_W_PX / 8];
};

Cells sent_cells()
{
    Cells c = {};
    const frame_box *b;
    int count = truecolour_boxes(&b);
    for (int i = 0; i < count; i++)
        for (int y = b[i].y; y < b[i].y + b[i].h; y += 8)
            for (int x = b[i].x; x < b[i].x + b[i].w; x += 8)
                c.n[y / 8][x / 8]++;
    return c;
}

// What a present sends on is the cells of 8x8 that changed, each once, and no others: a pixel
// here and there, a sprite across four cells, and the cells that show a colour that changed.
TEST_F(TrueColour, APresentSendsExactlyTheCellsThatChanged)
{
    tick_hook = [] {};
    attach(32, 960, 600, 0, 0, 3);
    present_truecolour(frame, 0, 0, 3);
    BITMAP *before = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);
    blit(frame, before, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    putpixel(frame, 0, 0, (getpixel(frame, 0, 0) + 1) % 64);           // the first cell
    putpixel(frame, 319, 199, (getpixel(frame, 319, 199) + 1) % 64);   // the last
    rectfill(frame, 100, 60, 115, 75, 63);                             // a sprite
    for (int x = 200; x < 208; x++)                                    // one cell in the new colour
        putpixel(frame, x, 120, 250);
    present_truecolour(frame, 0, 0, 3);
    RGB flash = { 63, 0, 63, 0 };
    set_pal_color(250, &flash);
    present_truecolour(frame, 0, 0, 3);

    bool changed[SCREEN_H_PX / 8][SCREEN_W_PX / 8] = {};
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++)
            changed[y / 8][x / 8] |= getpixel(frame, x, y) == 250;
    Cells sent = sent_cells();
    for (int cy = 0; cy < SCREEN_H_PX / 8; cy++)
        for (int cx = 0; cx < SCREEN_W_PX / 8; cx++)
            EXPECT_EQ(sent.n[cy][cx], changed[cy][cx] ? 1 : 0) << "the colour's cells, cell " << cx << "," << cy;

    // the frame of pixels changed: the cells of the changes, once each
    blit(frame, before, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    putpixel(frame, 0, 0, (getpixel(frame, 0, 0) + 1) % 64);
    putpixel(frame, 319, 199, (getpixel(frame, 319, 199) + 1) % 64);
    rectfill(frame, 100, 60, 115, 75, 62);
    present_truecolour(frame, 0, 0, 3);
    sent = sent_cells();
    for (int cy = 0; cy < SCREEN_H_PX / 8; cy++)
        for (int cx = 0; cx < SCREEN_W_PX / 8; cx++) {
            bool differs = false;
            for (int y = cy * 8; y < cy * 8 + 8; y++)
                for (int x = cx * 8; x < cx * 8 + 8; x++)
                    differs |= getpixel(frame, x, y) != getpixel(before, x, y);
            EXPECT_EQ(sent.n[cy][cx], differs ? 1 : 0) << "cell " << cx << "," << cy;
        }
    EXPECT_EQ(first_wrong(frame), -1);
    destroy_bitmap(before);
}

// A hardware palette shows a change of colour at once on the frame being shown. Here the
// change shows at the next tick, on the last frame presented, not on what was drawn since.
TEST_F(TrueColour, AChangeOfColourAloneShowsTheLastFrameAtTheNextTick)
{
    tick_hook = [] {};
    attach(32, 960, 600, 0, 0, 3);
    rectfill(frame, 100, 80, 120, 100, 49);
    rectfill(frame, 130, 80, 150, 100, 50);
    present_truecolour(frame, 0, 0, 3);
    BITMAP *shown = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);
    blit(frame, shown, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    // drawn after the present and never shown, as the frame a death interrupts
    rectfill(frame, 0, 0, 319, 199, 51);

    struct Step {
        const char *what;
        int first, count;
        RGB colour;
    } steps[] = {
        { "the player's three colours",   49, 3, { 63,  0,  0, 0 } },
        { "one colour again",             50, 1, {  0, 63,  0, 0 } },
        { "a colour the frame never shows", 200, 1, { 63, 63, 63, 0 } },
        { "entry 0, the border's too",     0, 1, { 10, 20, 30, 0 } },
        { "back to what it was",          49, 3, { 24, 24, 24, 0 } },
    };
    for (const Step &s : steps) {
        RGB before[3];
        memcpy(before, &shown_pal[s.first], s.count * sizeof(RGB));
        for (int e = s.first; e < s.first + s.count; e++)
            set_pal_color(e, &s.colour);
        // not before the tick: the target still shows the old colours
        RGB now[3];
        memcpy(now, &shown_pal[s.first], s.count * sizeof(RGB));
        memcpy(&shown_pal[s.first], before, s.count * sizeof(RGB));
        bool unchanged = first_wrong(shown) == -1;
        memcpy(&shown_pal[s.first], now, s.count * sizeof(RGB));
        if (s.first != 200) {
            EXPECT_TRUE(unchanged) << s.what << ": shown before the tick";
        }
        wait_tick();
        EXPECT_EQ(first_wrong(shown), -1) << s.what;
    }
    destroy_bitmap(shown);
}

TEST_F(TrueColour, ServesOnlyTargetsOfTrueColour)
{
    for (int depth : { 8, 24 }) {
        target = create_bitmap_ex(depth, 320, 200);
        EXPECT_EQ(attach_truecolour(target, shown_pal), -1) << depth << " bits";
        EXPECT_FALSE(truecolour_active());
        destroy_bitmap(target);
        target = nullptr;
    }
}

}  // namespace
