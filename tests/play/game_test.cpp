// The game loop as a whole: the status line, the flashing colour, the keys, the pause box,
// the screenshot and the three ends.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vector>

namespace {

struct GameTest : PlayTest {};

// The character drawn at the 4-pixel column starting at x on the status line (0 for none):
// the fixture's glyphs are solid blocks in their own code.
static int glyph_at(int x)
{
    return getpixel(bmp, x + 1, 193);
}

TEST_F(GameTest, StatusLineCentresTheNameByItsNonUnderscoreBytes)
{
    struct Case {
        const char *what;
        const char *bytes;     // the 30 name bytes
        int x;                 // where the first character goes
        const char *shown;     // what is drawn from there
    };
    const Case cases[] = {
        // what                    bytes                              x    shown
        { "short name",            "ABC_QQ________________________",  150, "ABC  " },
        { "no underscore at all",  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",  100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123" },
        { "underscore first",      "_QQQ__________________________",  154, "   " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        row_of(51, 15, 0, 39, 1);
        name(51, c.bytes);
        play([&](int) { return false; });
        size_t n = strlen(c.shown);
        for (size_t i = 0; i < n; i++)
            EXPECT_EQ(glyph_at(c.x + 4 * (int)i), c.shown[i] == ' ' ? 0 : c.shown[i]) << "character " << i;
        EXPECT_EQ(glyph_at(c.x - 4), 0);
        // bytes after the first '_' count for the centring but are never shown
        if (!strchr(c.shown, 'Q')) {
            for (int x = 90; x < 240; x += 4)
                EXPECT_NE(glyph_at(x), 'Q');
        }
    }
}

TEST_F(GameTest, StatusLineCountsAndLives)
{
    row_of(51, 15, 0, 39, 1);
    struct Seen {
        int rooms, items1, items2, icon_end, past_icons;
    };
    std::vector<Seen> seen;
    play([&](int f) {
        seen.push_back({ glyph_at(280 + 24), glyph_at(240 + 24), glyph_at(240 + 28),
                         getpixel(bmp, 10 * zarno.lives + 5, 192), getpixel(bmp, 10 * zarno.lives + 6, 192) });
        if (f == 1) {
            zarno.items = 42;
            zarno.lives = 3;
        }
        if (f == 2)
            zarno.lives = 0;
        return f < 3;
    });
    ASSERT_EQ(seen.size(), 3u);
    // the starting room is counted at the end of the first frame, after its status line
    EXPECT_EQ(seen[0].rooms, '0');
    EXPECT_EQ(seen[1].rooms, '1');
    EXPECT_EQ(seen[0].items1, '0');
    EXPECT_EQ(seen[1].items1, '4');
    EXPECT_EQ(seen[1].items2, '2');
    EXPECT_EQ(glyph_at(280), 'R');
    EXPECT_EQ(glyph_at(308), '%');
    // eight and then three icons, 10 pixels apart and 16 wide; none with no life left
    EXPECT_EQ(seen[0].icon_end, PLAYER_COLOR);
    EXPECT_EQ(seen[0].past_icons, 0);
    EXPECT_EQ(seen[1].icon_end, PLAYER_COLOR);
    EXPECT_EQ(seen[1].past_icons, 0);
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(getpixel(bmp, x, 192), 0);
}

// The line drawn last is kept only while everything it shows stays: a glyph or the life icon
// painted over in its sheet, or a new sheet in its place, is drawn in the next frame.
TEST_F(GameTest, StatusLineShowsTheSheetsAsTheyAreNow)
{
    memcpy(&map[51 * ROOM_SIZE + NAME_OFFSET], "R_____________________________", NAME_LEN);
    zarno.room = 51;
    zarno.lives = 1;
    int gx, gy;
    fixture_glyph_origin('R', gx, gy);
    draw_status();
    ASSERT_EQ(glyph_at(160 - 2), 'R');
    EXPECT_EQ(getpixel(bmp, 5, 192), PLAYER_COLOR);
    draw_status();
    EXPECT_EQ(glyph_at(160 - 2), 'R') << "kept from the frame before";

    rectfill(gwkfont, gx, gy, gx + 3, gy + 7, 7);
    draw_status();
    EXPECT_EQ(glyph_at(160 - 2), 7) << "a glyph painted over in the font sheet";

    rectfill(sprites, 0, 32, 15, 39, 8);
    draw_status();
    EXPECT_EQ(getpixel(bmp, 5, 192), 8) << "the icon painted over in the sprite sheet";

    destroy_bitmap(gwkfont);
    gwkfont = make_block_font();
    draw_status();
    EXPECT_EQ(glyph_at(160 - 2), 'R') << "a new font sheet";
}

TEST_F(GameTest, EscEndsWithTheGameOverBoxAndThePlayingTime)
{
    row_of(51, 15, 0, 39, 1);
    long retraces_at_esc = 0;
    int result = play([&](int f) {
        if (f == 3) {
            fake_clock() += 12;
            retraces_at_esc = ticks_waited;
            return false;
        }
        return true;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(zarno.time, 12);
    EXPECT_EQ(ticks_waited - retraces_at_esc, 10 + 100);
    EXPECT_EQ(getpixel(bmp, 130, 90), 1);                   // the box's outline
    EXPECT_EQ(getpixel(bmp, 141, 97), 'G');
    EXPECT_EQ(glyph_at(304), '1');                          // over the last frame shown
}

// The playing time is measured on the monotonic clock: a calendar set back during a game
// (an hour, by the player or by the network's time) would store a time below zero, which ranks
// above every result of the same items and rooms.
TEST(PlayingTime, IsMeasuredOnAClockThatTheCalendarDoesNotMove)
{
    timespec monotonic;
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    long now = clock_seconds();
    EXPECT_LE(labs(now - (long)monotonic.tv_sec), 1) << "the game's clock is not the monotonic one";
}

TEST_F(GameTest, TheNinthDeathEndsTheGameAfterItsFlash)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 13, 14, 14);           // deadly beside the respawn point: a death in every frame
    long start = ticks_waited;
    int result = play([&](int f) {
        if (f == 1)
            place(100, 120);
        return true;
    }, 100);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(effects().deaths, 9);
    EXPECT_EQ(zarno.lives, -1);
    // frame 1, eight deaths shown after their flash, the ninth flash, then the box
    EXPECT_EQ(ticks_waited - start, 1 + 8 * (25 + 1) + 25 + 10 + 100);
    EXPECT_EQ(getpixel(bmp, 141, 97), 'G');
}

static bool ramp_shown(void)
{
    return shown_pal[192].r == 63 && shown_pal[192].g == 63 && shown_pal[192].b == 63
           && shown_pal[255].r == 0;
}

TEST_F(GameTest, LastItemAndLastLifeInOneFrameComplete)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 13, 14, 44);
    put(51, 11, 14, 14);
    int completion_frames = 0;
    long start = ticks_waited;
    install_tick_step([&](long n) {
        if (n == 1) {
            place(100, 120);
            zarno.items = ITEM_TOTAL - 1;
            zarno.lives = 0;
            fake_clock() += 30;
        }
        if (ramp_shown() && ++completion_frames == 3)
            hold(KEY_ESC);
        if (n > 1000)
            hold(KEY_ESC);
    });
    int result = game();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(zarno.items, ITEM_TOTAL);
    EXPECT_EQ(zarno.lives, -1);
    EXPECT_EQ(zarno.time, 30);
    EXPECT_EQ(effects().collects, 1);
    EXPECT_EQ(effects().deaths, 1);
    EXPECT_EQ(completion_frames, 3);
    // frame 1, the death flash, three frames of the sequence; no game-over box
    EXPECT_EQ(ticks_waited - start, 1 + 25 + 3);
    // and the colours of the next game are the real ones again
    for (int i = 0; i < PAL_SIZE; i++)
        ASSERT_TRUE(shown_pal[i].r == pal[i].r && shown_pal[i].g == pal[i].g && shown_pal[i].b == pal[i].b) << i;
}

TEST_F(GameTest, EntryFifteenFlashesEveryFourthFrame)
{
    row_of(51, 15, 0, 39, 1);
    std::vector<RGB> colours;
    std::vector<int> ticks;
    play([&](int f) {
        colours.push_back(shown_pal[15]);
        ticks.push_back(tick);
        return f < 48;
    });
    int changes = 0;
    for (size_t i = 0; i < colours.size(); i++) {
        const RGB &c = colours[i];
        const RGB &before = i ? colours[i - 1] : pal[15];
        bool same = c.r == before.r && c.g == before.g && c.b == before.b;
        if (ticks[i] % 4 != 1) {
            EXPECT_TRUE(same) << "frame " << i + 1 << " tick " << ticks[i];
            continue;
        }
        bool listed = false;
        for (const RGB &t : flash_colours)
            listed = listed || (c.r == t.r && c.g == t.g && c.b == t.b);
        EXPECT_TRUE(listed) << "frame " << i + 1;
        changes += !same;
    }
    EXPECT_GE(changes, 3);
    EXPECT_EQ(ticks[0], 1);
    EXPECT_EQ(ticks[15], 0);
}

// Within a frame the generator is drawn in the order of the steps: a nasty falling back in
// (the nasty step), then the flickering block's rows (the front layer), then the flash colour,
// all continuing from the 1400 draws of the shade pattern.
TEST_F(GameTest, AFrameDrawsFromTheGeneratorInTheOrderOfItsSteps)
{
    row_of(51, 15, 0, 39, 1);
    put(51, 5, 5, 33);                 // the flickering block, far from the player
    gwk_srandom(42);
    for (int i = 0; i < 1400; i++)
        gwk_random();
    std::vector<long> r;
    for (int i = 0; i < 20; i++)
        r.push_back(gwk_random());
    RGB flash1 = { 0, 0, 0, 0 };
    int nx = -1, ny = 1;
    play([&](int f) {
        if (f == 1) {
            // frame 1: eight rows of the block, then the flash (tick 1 sets it)
            flash1 = shown_pal[15];
            nasta[0] = { 40, 199, 0, 2, 1 };   // falls off the bottom in frame 2
            return true;
        }
        nx = nasta[0].x;
        ny = nasta[0].y;
        return false;
    });
    const RGB &want = flash_colours[r[8] % 7];
    EXPECT_TRUE(flash1.r == want.r && flash1.g == want.g && flash1.b == want.b);
    EXPECT_EQ(nx, (int)(r[9] % 304));
    EXPECT_EQ(ny, -(int)(r[10] % 200));
    EXPECT_EQ(effects().deaths, 0);
}

// P shows the box and waits for a key with nothing moving; F12 in the same frame writes the
// box into the screenshot, a plain BMP with the palette as built, not the flash colour.
TEST_F(GameTest, PauseWaitsForAKeyAndTheScreenshotShowsTheBox)
{
    row_of(51, 15, 0, 39, 1);
    remove("snapshot.bmp");
    int presents_waiting = -1;
    bool presents_stayed = true;
    install_tick_step([&](long n) {
        if (n == 2) {
            hold(KEY_P);
            hold(KEY_F12);
        }
        if (n == 3)
            hold(KEY_P, false);
        if (n == 14)
            presents_waiting = presents();
        if (n > 14 && n < 30)
            presents_stayed = presents_stayed && presents() == presents_waiting;
        if (n == 30)
            simulate_keypress(KEY_SPACE << 8 | ' ');
        if (n == 31) {
            hold(KEY_F12, false);
            hold(KEY_ESC);
        }
    });
    game();
    clear_keys();
    EXPECT_TRUE(presents_stayed);

    FILE *file = fopen("snapshot.bmp", "rb");
    ASSERT_NE(file, nullptr);
    char magic[2] = { 0, 0 };
    EXPECT_EQ(fread(magic, 1, 2, file), 2u);
    fclose(file);
    EXPECT_EQ(magic[0], 'B');
    EXPECT_EQ(magic[1], 'M');

    PALETTE saved;
    use_no_password();
    BITMAP *shot = load_bmp("snapshot.bmp", saved);
    use_dat_password();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 200);
    EXPECT_EQ(bitmap_color_depth(shot), 8);
    EXPECT_EQ(getpixel(shot, 130, 90), 1);
    EXPECT_EQ(getpixel(shot, 141, 97), 'P');
    EXPECT_EQ(getpixel(shot, 304 + 1, 193), '1');          // the status line of that frame
    EXPECT_EQ(saved[15].r, pal[15].r);
    EXPECT_EQ(saved[15].g, pal[15].g);
    EXPECT_EQ(saved[15].b, pal[15].b);
    destroy_bitmap(shot);
    remove("snapshot.bmp");
}

// ESC in the pause box only closes it, like any key: the frame is finished and shown, and the
// game ends at the start of the next one.
TEST_F(GameTest, EscInThePauseBoxClosesItAndEndsTheGameAtTheNextFrame)
{
    row_of(51, 15, 0, 39, 1);
    int presents_at_esc = -1;
    install_tick_step([&](long n) {
        if (n == 2)
            hold(KEY_P);
        if (n == 20) {
            hold(KEY_P, false);
            hold(KEY_ESC);
            simulate_keypress(KEY_ESC << 8 | 27);
            presents_at_esc = presents();
        }
    });
    int result = game();
    clear_keys();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(presents() - presents_at_esc, 2);   // the paused frame, then the end box
    EXPECT_EQ(getpixel(bmp, 141, 97), 'G');
}

// The joystick key acts once per press, however long it is held, and play goes on with no
// stick attached.
TEST_F(GameTest, JoystickKeyTogglesOncePerPress)
{
    row_of(51, 15, 0, 39, 1);
    std::vector<int> states;
    play([&](int f) {
        if (f == 1 || f == 14)
            hold(KEY_J);
        if (f == 10 || f == 15)
            hold(KEY_J, false);
        states.push_back(joystik);
        return f < 17;
    });
    EXPECT_EQ(states, (std::vector<int>{ 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0 }));
    joystik = 0;
    remove_joystick();
}

} // namespace
