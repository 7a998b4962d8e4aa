// The title menu driven frame by frame: its picture, the dropping "SPACE", J and X.
// SPDX-License-Identifier: MIT
#include "font_fixture.h"
#include <unistd.h>
#include <vector>

namespace {

struct MenuTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        gwkfont = make_block_font();
        // the title fixture marks the rows around the region shown from row 56
        title = create_bitmap(320, 256);
        clear_to_color(title, 99);
        hline(title, 0, 55, 319, 98);
        hline(title, 0, 56, 319, 100);
        hline(title, 0, 255, 319, 101);
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        clear_keys();
        frames.clear();
        present_hook = [] { frames.push_back(shot()); };
    }
    void TearDown() override
    {
        if (joystik)
            toggle_joystick();
        reset_hooks();
        clear_keys();
        destroy_bitmap(bmp);
        destroy_bitmap(title);
        destroy_bitmap(gwkfont);
        bmp = title = gwkfont = nullptr;
    }

    struct Frame {
        int space_y;       // top row of the "S" of "SPACE" in column 104, -1 if absent
        int joystick_ch;   // the character drawn 13th in the joystick line
        bool menu_drawn;   // every fixed text and the background where they belong
    };
    static std::vector<Frame> frames;

    static Frame shot(void)
    {
        Frame f{ -1, getpixel(bmp, 80 + 4 * 12, 190), true };
        for (int y = 128; y < 140 && f.space_y < 0; y++)
            if (getpixel(bmp, 104, y) == 'S')
                f.space_y = y;
        struct { int x, y, ch; } texts[] = {
            { 80, 120, 'G' }, { 84, 120, 'R' }, { 80, 130, 'P' }, { 128, 130, 'T' },
            { 80, 150, 'H' }, { 80, 160, 'I' }, { 80, 170, 'X' }, { 80, 190, '(' },
        };
        for (auto &t : texts)
            f.menu_drawn = f.menu_drawn && block_is(bmp, t.x, t.y, t.ch);
        f.menu_drawn = f.menu_drawn && getpixel(bmp, 0, 0) == 100 && getpixel(bmp, 319, 1) == 99 &&
                       getpixel(bmp, 0, 199) == 101;
        return f;
    }

    // Runs the menu until frame `last` has been shown, then holds X.
    static void run_until(long last, std::function<void(long)> script)
    {
        install_tick_step([=](long n) {
            script(n);
            if (n == last)
                key[KEY_X] = 1;
        });
        title_menu();
    }
};
std::vector<MenuTest::Frame> MenuTest::frames;

TEST_F(MenuTest, DrawsTheMenuOverTheTitleRegion)
{
    run_until(3, [](long) {});
    ASSERT_EQ(frames.size(), 3u);
    for (const Frame &f : frames) {
        EXPECT_TRUE(f.menu_drawn);
        EXPECT_EQ(f.space_y, 130);
        EXPECT_EQ(f.joystick_ch, 'f');      // "(J)oystick Off"
    }
}

TEST_F(MenuTest, SpaceDropsInThe561stTo563rdFramesThenEvery64)
{
    run_until(700, [](long) {});
    ASSERT_EQ(frames.size(), 700u);
    for (size_t i = 0; i < frames.size(); i++) {
        long n = (long)i + 1;
        int drop = 0;
        for (long start : { 561, 625, 689 })
            if (n >= start && n < start + 3)
                drop = (int)(n - start) + 1;
        EXPECT_EQ(frames[i].space_y, 130 + drop) << "frame " << n;
    }
}

// A press lasts several frames (80 to 150 ms is 6 to 11 of them): J toggles once per press,
// on the frame it goes down, however long it is held.
TEST_F(MenuTest, JTogglesOncePerPress)
{
    struct { int held; int presses; char on; int ch; } cases[] = {
        // frames held  presses  joystik after  character drawn
        { 1,            1,       1,             'n' },
        { 2,            1,       1,             'n' },
        { 9,            1,       1,             'n' },
        { 40,           1,       1,             'n' },
        { 9,            2,       0,             'f' },
        { 1,            3,       1,             'n' },
    };
    for (auto &c : cases) {
        frames.clear();
        // press k goes down at frame 5 + 50k and is held for `held` frames
        run_until(5 + 50 * c.presses + 10, [&](long n) {
            for (int k = 0; k < c.presses; k++) {
                if (n == 5 + 50 * k)
                    key[KEY_J] = 1;
                if (n == 5 + 50 * k + c.held)
                    key[KEY_J] = 0;
            }
        });
        EXPECT_EQ(joystik, c.on) << c.held << " frames, " << c.presses << " presses";
        EXPECT_EQ(frames.back().joystick_ch, c.ch) << c.held << " frames, " << c.presses << " presses";
        EXPECT_EQ(frames[4].joystick_ch, 'f') << "the toggle shows from the next frame on";
        EXPECT_EQ(frames[5].joystick_ch, 'n');
        if (joystik)
            toggle_joystick();
        clear_keys();
    }
}

TEST_F(MenuTest, ReturningFromAScreenRestartsThePromptTiming)
{
    // ESC held with the key ends the information screen and the hall of fame at once
    for (int screen : { KEY_I, KEY_H }) {
        frames.clear();
        ASSERT_EQ(chdir(BUILD_DIR), 0);
        run_until(900, [=](long n) {
            if (n == 300)
                key[screen] = key[KEY_ESC] = 1;
            if (n == 301)
                key[screen] = key[KEY_ESC] = 0;
        });
        std::vector<int> ys;
        for (const Frame &f : frames)
            if (f.menu_drawn)
                ys.push_back(f.space_y);
        ASSERT_GE(ys.size(), 900u) << "key " << screen;
        // menu frame 300 entered the screen; frame 301 is the first after the reset
        for (size_t i = 0; i < 900; i++) {
            long n = (long)i + 1, since = n - 300;
            int drop = since >= 561 && since < 564 ? (int)(since - 560) : 0;
            EXPECT_EQ(ys[i], 130 + drop) << "key " << screen << ", frame " << n;
        }
        clear_keys();
    }
}

TEST_F(MenuTest, XLeavesBeforeAnythingIsDrawn)
{
    key[KEY_X] = 1;
    install_tick_step([](long) {});
    title_menu();
    EXPECT_TRUE(frames.empty());
}

} // namespace
