// The desktop layer: where the full-screen frame lands, Alt+Enter kept from the game's keys, and
// the pause of a game whose window has lost the focus, and the keyboard's table of compose sequences.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include "headless.h"
#include <allegro/internal/aintern.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FitFrame, LargestWholeScaleCentred)
{
    struct Case {
        int w, h;          // the desktop
        int scale, x, y;   // the frame on it
    };
    const Case cases[] = {
        //   w     h   scale    x    y
        {  320,  200,    1,     0,   0 },   // exactly the game's size
        { 1280, 1024,    4,     0, 112 },   // bars above and below
        { 1366,  768,    3,   203,  84 },   // odd remainder: the extra pixel goes right
        { 1920, 1080,    5,   160,  40 },
        { 2560, 1600,    8,     0,   0 },
        {  300,  150,    1,     0,   0 },   // smaller than the frame: top left, never negative
    };
    for (const Case &c : cases) {
        int s = 0, x = -1, y = -1;
        fit_frame(c.w, c.h, &s, &x, &y);
        EXPECT_EQ(s, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.y) << c.w << "x" << c.h;
    }
}

// The keyboard's table of compose sequences: an empty one, unless the player has chosen one
// that is a regular file (a FIFO there would block the start for good).
TEST(PrepareKeyboard, AnEmptyComposeTableUnlessThePlayerChoseOne)
{
    char home[] = "/tmp/gwk-compose-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    std::string own = std::string(home) + "/.XCompose", named = std::string(home) + "/my-compose",
                fifo = std::string(home) + "/fifo";
    fclose(fopen(named.c_str(), "w"));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    enum { NONE, FILE_, FIFO };
    struct Case {
        const char *what;
        int chosen;           // what XCOMPOSEFILE names before
        int own;              // what ~/.XCompose is
        const char *after;    // XCOMPOSEFILE after, or none
    };
    const Case cases[] = {
        // what                             chosen  own    after
        { "nothing chosen",                 NONE,   NONE,  "/dev/null" },
        { "a file named",                   FILE_,  NONE,  nullptr },   // stays as named
        { "a file in the home",             NONE,   FILE_, nullptr },
        { "a FIFO named",                   FIFO,   NONE,  "/dev/null" },
        { "a FIFO in the home",             NONE,   FIFO,  "/dev/null" },
        { "a FIFO named, a file at home",   FIFO,   FILE_, nullptr },
        { "a file named that is not there", -1,     NONE,  "/dev/null" },
    };
    const char *saved_home = getenv("HOME");
    std::string saved_home_copy = saved_home ? saved_home : "";
    for (const Case &c : cases) {
        setenv("HOME", home, 1);
        std::string chosen = c.chosen == FILE_ ? named : c.chosen == FIFO ? fifo : home + std::string("/none");
        if (c.chosen != NONE)
            setenv("XCOMPOSEFILE", chosen.c_str(), 1);
        else
            unsetenv("XCOMPOSEFILE");
        unlink(own.c_str());
        if (c.own == FILE_) {
            fclose(fopen(own.c_str(), "w"));
        } else if (c.own == FIFO) {
            ASSERT_EQ(mkfifo(own.c_str(), 0600), 0);
        }
        prepare_keyboard();
        const char *now = getenv("XCOMPOSEFILE");
        if (c.after)
            EXPECT_STREQ(now, c.after) << c.what;
        else if (c.chosen == FILE_)
            EXPECT_STREQ(now, named.c_str()) << c.what;
        else
            EXPECT_EQ(now, nullptr) << c.what;
    }
    unlink(own.c_str());
    unlink(named.c_str());
    unlink(fifo.c_str());
    rmdir(home);
    unsetenv("XCOMPOSEFILE");
    if (saved_home)
        setenv("HOME", saved_home_copy.c_str(), 1);
}

struct DesktopTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        desktop_attach();
        clear_keys();
        fullscreen_requested();
        focus_changed(1);
        pause_when_unfocused = 0;
    }
    void TearDown() override
    {
        clear_keys();
        focus_changed(1);
        pause_when_unfocused = 0;
        tick_hook = nullptr;
    }
};

// `alt`: the modifiers the server sent with the key; `stale`: key_shifts still holds an Alt that
// went down before the focus left (Alt+Tab) and was released in another window.
TEST_F(DesktopTest, AltEnterAsksForFullScreenAndNeverReachesTheGame)
{
    struct Case {
        bool alt, stale;
        int scancode, ascii;
        bool swallowed;
    };
    const Case cases[] = {
        // alt   stale  scancode        ascii  swallowed
        { true,  false, KEY_ENTER,      13,    true  },
        { true,  false, KEY_ENTER_PAD,  13,    true  },
        { false, false, KEY_ENTER,      13,    false },   // the hall of fame's Enter
        { true,  false, KEY_X,          0,     false },
        { false, true,  KEY_ENTER,      13,    false },   // back from an Alt+Tab
    };
    for (const Case &c : cases) {
        clear_keys();
        _key_shifts = c.alt ? KB_ALT_FLAG : 0;
        key_shifts = c.alt || c.stale ? KB_ALT_FLAG : 0;
        simulate_keypress((c.scancode << 8) | c.ascii);
        _key_shifts = key_shifts = 0;
        EXPECT_EQ(fullscreen_requested(), c.swallowed ? 1 : 0) << c.scancode;
        EXPECT_EQ(fullscreen_requested(), 0) << "one request per press";
        ASSERT_EQ(keypressed() != 0, !c.swallowed) << c.scancode;
        if (!c.swallowed) {
            EXPECT_EQ(readkey() >> 8, c.scancode);
        }
    }
}

TEST_F(DesktopTest, LostFocusHoldsTheGameUntilItComesBack)
{
    struct Case {
        int pauses;        // pause_when_unfocused: a game is running
        int back_after;    // ticks until the focus returns
        long hook_calls;   // ticks one wait_tick takes
    };
    const Case cases[] = {
        // pauses  back_after  hook_calls
        {  1,      5,          6 },   // five ticks held, then the frame's own
        {  0,      5,          1 },   // menu and other screens run on
    };
    for (const Case &c : cases) {
        pause_when_unfocused = c.pauses;
        focus_changed(0);
        long calls = 0;
        install_tick_step([&](long n) {
            calls = n;
            if (n == c.back_after)
                focus_changed(1);
        });
        long frames = ticks_waited;
        wait_tick();
        EXPECT_EQ(calls, c.hook_calls) << "pause_when_unfocused " << c.pauses;
        EXPECT_EQ(ticks_waited, frames + 1) << "a held frame is still one frame";
        focus_changed(1);
    }
}

TEST_F(DesktopTest, FocusBackBeforeTheTickMeansNoPause)
{
    pause_when_unfocused = 1;
    focus_changed(0);
    focus_changed(1);
    long calls = 0;
    install_tick_step([&](long n) { calls = n; });
    wait_tick();
    EXPECT_EQ(calls, 1);
}

} // namespace
