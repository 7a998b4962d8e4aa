// The information screen: readme layout, the scroll and its limits, the hint, the fixed page.
// SPDX-License-Identifier: MIT
#include "screens.h"
#include "tooling.h"
#include <fstream>

namespace {

// Line L of a test readme starts with MARKERS[L], so the first full glyph in column 0 tells
// which line is where.
const std::string MARKERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const long GIVE_UP = 20000;

std::string numbered_lines(int n, bool star_on_last)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        s += MARKERS[(size_t)i];
        s += " line";
        if (star_on_last && i == n - 1)
            s += " *";
        s += "\n";
    }
    return s;
}

struct InformationTest : ScreenTest {
    void write_readme(const std::string &text)
    {
        ASSERT_TRUE(write_datafile("gwk.dat", { { "readme", Bytes(text.begin(), text.end()) } }, DAT_PASSWORD));
        use_dat_password();   // the writer leaves no password behind
    }

    // Runs the screen; `step` sees each shown frame (counted from 1), sets the keys for the
    // next one and returns false to leave with ESC.
    void run(std::function<bool(long)> step)
    {
        install_tick_step([step](long n) {
            clear_keys();
            bool more = n < GIVE_UP && step(n);
            if (n >= GIVE_UP)
                ADD_FAILURE() << "the screen kept running";
            if (!more)
                key[KEY_ESC] = 1;
        });
        clear_keys();
        information();
    }

    // Where the text stands: the line whose marker starts the first full glyph in column 0,
    // and its y.
    struct Shown {
        int line, y;
    };
    static Shown first_line(void)
    {
        for (int y = 1; y < SCREEN_H_PX; y++) {
            int c = getpixel(bmp, 1, y), above = getpixel(bmp, 1, y - 1);
            if (c >= 33 && c < 127 && !(above >= 33 && above < 127)) {
                size_t l = MARKERS.find((char)c);
                return { l == std::string::npos ? -1 : (int)l, y };
            }
        }
        return { -1, -1 };
    }
    // How far the text is scrolled, in pixels: 10 x top row + fine offset, for unwrapped text.
    static int scrolled_px(void)
    {
        Shown s = first_line();
        return 10 * s.line - s.y;
    }

    // Holds each part's keys for its number of frames, in turn; the scroll at the end.
    int scroll_after(std::vector<std::pair<std::vector<int>, int>> script)
    {
        int px = 0;
        size_t part = 0;
        long left = script.empty() ? 0 : script[0].second;
        run([&](long) {
            px = scrolled_px();
            while (part < script.size() && left == 0) {
                if (++part < script.size())
                    left = script[part].second;
            }
            if (part >= script.size())
                return false;
            for (int k : script[part].first)
                key[k] = 1;
            left--;
            return true;
        });
        return px;
    }
};

TEST_F(InformationTest, LongLinesWrapAtColumn80AndLineFeedsStartNewRows)
{
    std::string longline;
    for (int i = 0; i < 100; i++)
        longline += (char)('0' + i % 43);
    write_readme(longline + "\nB\r second\n*\n");
    run([](long) { return false; });
    EXPECT_EQ(read_text(0, 0, 80), longline.substr(0, 80));
    EXPECT_EQ(read_text(0, 10, 21), longline.substr(80) + " ");
    // a carriage return takes a cell and draws nothing
    EXPECT_EQ(read_text(0, 20, 10), "B  second ");
    EXPECT_EQ(read_text(0, 30, 2), "* ");
}

TEST_F(InformationTest, ScrollingStopsWhenTheFirstStarReachesTheBottomRow)
{
    write_readme(numbered_lines(25, true) + numbered_lines(10, false));
    for (int k : { KEY_DOWN, KEY_SPACE, KEY_PGDN }) {
        SCOPED_TRACE(k);
        int px = scroll_after({ { { k }, 300 } });
        EXPECT_EQ(px, 50);   // top row 5: lines 5 to 24, the "*" on the bottom row
        EXPECT_EQ(read_text(0, 0, 1), "F");
        EXPECT_EQ(read_text(0, 190, 9), "Y line * ");
    }
}

TEST_F(InformationTest, RowsWrappedBeforeTheStarKeepTheEndOutOfReach)
{
    // line 0 wraps into grid rows 0 and 1, so line L stands on row L + 1; the "*" is on
    // line 23, the end line 24 and the lowest top row 4
    std::string text = std::string(100, 'A') + "\n";
    for (int l = 1; l < 24; l++)
        text += MARKERS.substr((size_t)l, 1) + (l == 23 ? " *\n" : "\n");
    write_readme(text + "end\n");
    scroll_after({ { { KEY_PGDN }, 300 } });
    EXPECT_EQ(read_text(0, 0, 1), "D");       // row 4
    EXPECT_EQ(read_text(0, 190, 1), "W");     // row 23; the "*" line below the view
}

TEST_F(InformationTest, WithoutAStarTheViewCannotScrollDown)
{
    write_readme(numbered_lines(40, false));
    EXPECT_EQ(scroll_after({ { { KEY_DOWN }, 50 }, { { KEY_PGDN }, 50 } }), 0);
}

TEST_F(InformationTest, DownMovesOnePixelAFrameTenToALine)
{
    write_readme(numbered_lines(40, true));
    std::vector<int> seen;
    run([&](long n) {
        seen.push_back(scrolled_px());
        key[KEY_DOWN] = 1;
        return n <= 12;
    });
    EXPECT_EQ(seen, (std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
}

TEST_F(InformationTest, UpAndPageUpAreIgnoredAtTopRowZero)
{
    write_readme(numbered_lines(40, true));
    struct Case {
        const char *what;
        std::vector<std::pair<std::vector<int>, int>> script;
        int px;
    };
    const Case cases[] = {
        { "down 3, then up",          { { { KEY_DOWN }, 3 }, { { KEY_UP }, 20 } },                               3 },
        { "down 3, then page up",     { { { KEY_DOWN }, 3 }, { { KEY_PGUP }, 20 } },                             3 },
        // top row 1, fine -5, then Page Up: top row 0 and the view rests 5 pixels down
        { "page up at fine -5",       { { { KEY_PGDN }, 1 }, { { KEY_UP }, 5 }, { { KEY_PGUP }, 1 },
                                        { { KEY_UP }, 20 } },                                                    -5 },
        { "up from line 2",           { { { KEY_PGDN }, 2 }, { { KEY_UP }, 15 } },                               5 },
        { "down and up together",     { { { KEY_PGDN }, 1 }, { { KEY_DOWN, KEY_UP }, 30 } },                     10 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scroll_after(c.script), c.px);
    }
}

TEST_F(InformationTest, HintAppearsAfter1000IdleFramesUntilTheFirstScrollDown)
{
    // the first line empty: the hint's blanks would show the text under them
    write_readme("\n" + numbered_lines(40, true));
    const std::string hint = "Esc - Back To Main Menu    Down Arrow, Up Arrow, Page Up, Page Down - Scroll";
    std::vector<long> with_hint;
    run([&](long n) {
        if (read_text(0, 0, (int)hint.size()) == hint)
            with_hint.push_back(n);
        if (n == 1005)
            key[KEY_DOWN] = 1;   // scrolls after frame 1005 is shown
        if (n > 1100 && n < 1200)
            key[KEY_UP] = 1;     // back at the top: the hint stays away
        return n < 2500;
    });
    EXPECT_EQ(with_hint, (std::vector<long>{ 1001, 1002, 1003, 1004, 1005 }));
}

TEST_F(InformationTest, FixedPageWhenTheReadmeDoesNotOpen)
{
    for (bool datafile : { false, true }) {
        SCOPED_TRACE(datafile ? "datafile without readme" : "no datafile");
        remove("gwk.dat");
        if (datafile) {
            ASSERT_TRUE(write_datafile("gwk.dat", { { "map", Bytes(10, 0) } }, DAT_PASSWORD));
            use_dat_password();
        }
        long frames = 0;
        run([&](long n) {
            frames = n;
            return n < 3;
        });
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(read_text(10, 10, 15), "GROMMELWICK PC ");
        EXPECT_EQ(read_text(10, 85, 16), "Guide Zarno thro");
        EXPECT_EQ(read_text(10, 105, 47), "Use Cursor keys or a Joystick to play the game.");
        EXPECT_EQ(read_text(16, 122, 17), "Keyboard Commands");
        EXPECT_EQ(read_text(16, 165, 17), "M - Toggle Music ");
    }
}

// The readme built into the real datafile opens, and its "*" line ends the scroll on the
// bottom row.
TEST_F(InformationTest, TheGameReadmeScrollsToItsStarLine)
{
    std::ifstream in(SOURCE_DIR "/assets/readme.txt");
    std::string first;
    std::getline(in, first);
    ASSERT_EQ(chdir(BUILD_DIR), 0);
    run([](long) { return false; });
    EXPECT_EQ(read_text(0, 0, (int)first.size()), first);
    scroll_after({ { { KEY_PGDN }, 400 } });
    EXPECT_EQ(read_text(0, 190, 1), "*");
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

} // namespace
