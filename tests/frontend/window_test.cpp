// The message box: its geometry, the one frame it shows, and how long it waits.
// SPDX-License-Identifier: MIT
#include "font_fixture.h"

namespace {

struct WindowTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        gwkfont = make_block_font();
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        clear_to_color(bmp, BACKGROUND);
        clear_keys();
        presents = 0;
        present_hook = [] { presents++; };
    }
    void TearDown() override
    {
        reset_hooks();
        clear_keys();
        destroy_bitmap(bmp);
        destroy_bitmap(gwkfont);
        bmp = gwkfont = nullptr;
    }
    static constexpr int BACKGROUND = 200;
    static int presents;
};
int WindowTest::presents;

TEST_F(WindowTest, BoxIsOutlinedFilledAndHoldsTheText)
{
    install_tick_step([](long) {});
    window("Hi", 0);
    // the outline runs along the rectangle (130, 90)..(190, 110), corners included
    for (int x = 130; x <= 190; x++) {
        EXPECT_EQ(getpixel(bmp, x, 90), 1) << x;
        EXPECT_EQ(getpixel(bmp, x, 110), 1) << x;
    }
    for (int y = 90; y <= 110; y++) {
        EXPECT_EQ(getpixel(bmp, 130, y), 1) << y;
        EXPECT_EQ(getpixel(bmp, 190, y), 1) << y;
    }
    // inside: black apart from the text at (140, 96)
    EXPECT_TRUE(block_is(bmp, 140, 96, 'H'));
    EXPECT_TRUE(block_is(bmp, 144, 96, 'i'));
    EXPECT_EQ(count_colour(bmp, 0), 59 * 19 - 2 * 32);
    // nothing outside the box changes
    EXPECT_EQ(count_colour(bmp, BACKGROUND), 320 * 200 - 61 * 21);
    EXPECT_EQ(presents, 1);
}

TEST_F(WindowTest, NonNegativeWaitsCountRetraces)
{
    struct { int wait; long retraces; } cases[] = {
        // wait  retraces in all
        { 0,     10 },
        { 1,     11 },
        { 100,   110 },
    };
    for (auto &c : cases) {
        long last = 0;
        install_tick_step([&](long n) { last = n; });
        window("Wait", c.wait);
        EXPECT_EQ(last, c.retraces) << "wait " << c.wait;
    }
}

TEST_F(WindowTest, KeyWaitIgnoresEarlyKeysAndLeavesTheLastInTheBuffer)
{
    long last = 0;
    install_tick_step([&](long n) {
        last = n;
        if (n == 3)
            simulate_keypress((KEY_A << 8) | 'a');     // while the box is still settling
        if (n == 25)
            simulate_keypress((KEY_B << 8) | 'b');
        if (n == 1000)
            simulate_keypress((KEY_C << 8) | 'c');     // a safety net: ends a wait gone wrong
    });
    window("Pause Game", -1);
    EXPECT_EQ(last, 25);
    ASSERT_TRUE(keypressed());
    EXPECT_EQ(readkey() & 0xff, 'b');
    EXPECT_FALSE(keypressed());
}

TEST_F(WindowTest, KeyWaitEndsOnAKeyPressedJustAfterTheBoxSettles)
{
    long last = 0;
    install_tick_step([&](long n) {
        last = n;
        if (n == 11)
            simulate_keypress((KEY_Z << 8) | 'z');
        if (n == 1000)
            simulate_keypress((KEY_C << 8) | 'c');
    });
    window("Pause Game", -1);
    EXPECT_EQ(last, 11);
    EXPECT_EQ(readkey() & 0xff, 'z');
}

} // namespace
