// The music kit: its states with ALSA's null device, and every call without a device or module.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include "null_sound.h"
#include "tooling.h"
#include <chrono>
#include <functional>
#include <stdio.h>
#include <thread>

// A module of one pattern with one looped square note, 0.63 s long (speed 1, tempo 255),
// so that playing it once ends quickly and playing it looped goes round.
static const double TINY_SECONDS = 64 * 2.5 / 255;
static Bytes tiny_mod(void)
{
    Bytes m(1084, 0);
    uint8_t *s = &m[20];                          // sample 1: 32 bytes, volume 64, looped whole
    s[22] = 0; s[23] = 16; s[25] = 64; s[26] = 0; s[27] = 0; s[28] = 0; s[29] = 16;
    for (int i = 1; i < 31; i++)
        m[20 + 30 * i + 29] = 1;                  // the others: no loop
    m[950] = 1;
    m[951] = 127;
    memcpy(&m[1080], "M.K.", 4);
    Bytes pattern(1024, 0);
    const uint8_t note[4] = { 0x01, 0xAC, 0x1F, 0x01 };   // C-2 of sample 1, speed 1
    const uint8_t tempo[4] = { 0, 0, 0x0F, 0xFF };          // tempo 255
    memcpy(&pattern[0], note, 4);
    memcpy(&pattern[4], tempo, 4);
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; i++)
        m.push_back((uint8_t)(i < 16 ? 100 : -100));
    return m;
}

static std::string write_temp(const std::string &name, const Bytes &b)
{
    std::string path = std::string(BUILD_DIR) + "/" + name;
    FILE *fp = fopen(path.c_str(), "wb");
    EXPECT_NE(fp, nullptr);
    if (fp) {
        if (!b.empty())
            fwrite(b.data(), 1, b.size(), fp);
        fclose(fp);
    }
    return path;
}

static MODFILE *load_plain(const std::string &path)
{
    use_no_password();
    MODFILE *m = load_mod(path.c_str());
    use_dat_password();
    return m;
}

static MODFILE *load_game_module(void)
{
    use_dat_password();
    return load_mod(BUILD_DIR "/gwk.dat#module");
}

// Waits up to ten seconds for a condition that the pump thread makes true.
static bool soon(const std::function<bool()> &done)
{
    for (int i = 0; i < 1000; i++) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

static void settle(void)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST(MusicKit, LoadRejectsWhatIsNoModule)
{
    headless_once();
    struct Case {
        const char *what;
        std::string path;
        bool password;
    };
    const Case cases[] = {
        // what                    path                                                     datafile password
        { "a missing file",        std::string(BUILD_DIR) + "/no-such-module.mod",          false },
        { "an empty file",         write_temp("kit-empty.mod", Bytes()),                    false },
        { "bytes of no format",    write_temp("kit-garbage.mod", Bytes(3000, 0x5A)),        false },
        { "a missing object",      std::string(BUILD_DIR) + "/gwk.dat#no-such-object",      true },
    };
    for (const Case &c : cases) {
        if (c.password)
            use_dat_password();
        else
            use_no_password();
        EXPECT_EQ(load_mod(c.path.c_str()), nullptr) << c.what;
    }
    use_dat_password();
    EXPECT_EQ(load_mod(nullptr), nullptr);
}

TEST(MusicKit, EveryCallIsHarmlessWithoutDevice)
{
    headless_once();
    ASSERT_TRUE(!digi_driver || digi_driver->id == DIGI_NONE);
    EXPECT_EQ(install_mod(4), -1);
    MODFILE *m = load_plain(write_temp("kit-tiny.mod", tiny_mod()));
    ASSERT_NE(m, nullptr) << "a module loads without a device, for the game to keep";
    play_mod(m, 1);
    EXPECT_EQ(mod_position(), -1.0);
    pause_mod();
    EXPECT_EQ(is_mod_paused(), 0);
    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), 0);
    resume_mod();
    stop_mod();
    destroy_mod(m);
    remove_mod();
    // and with no module at all, as after a failed load
    play_mod(nullptr, 1);
    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), 0);
    destroy_mod(nullptr);
}

TEST_F(NullSound, PauseHoldsThePositionAndResumeGoesOn)
{
    MODFILE *m = load_game_module();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(is_mod_paused(), 0) << "nothing plays yet";
    play_mod(m, 1);
    ASSERT_TRUE(soon([] { return mod_position() > 0.5; }));
    pause_mod();
    EXPECT_EQ(is_mod_paused(), 1);
    double held = mod_position();
    settle();
    EXPECT_EQ(mod_position(), held);
    resume_mod();
    EXPECT_EQ(is_mod_paused(), 0);
    EXPECT_TRUE(soon([&] { return mod_position() > held + 0.3; }));
    EXPECT_GT(held, 0.4) << "resume goes on from the pause, not from the start";
    destroy_mod(m);
}

TEST_F(NullSound, ToggleFlipsAndStopThenPlayStartsAgain)
{
    MODFILE *m = load_game_module();
    ASSERT_NE(m, nullptr);
    play_mod(m, 1);
    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), 1);
    double held = mod_position();
    settle();
    EXPECT_EQ(mod_position(), held);
    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), 0);
    ASSERT_TRUE(soon([] { return mod_position() > 1.0; }));

    // a paused module that is stopped is no longer paused, and stays stopped
    pause_mod();
    stop_mod();
    EXPECT_EQ(is_mod_paused(), 0);
    EXPECT_EQ(mod_position(), -1.0);
    pause_mod();
    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), 0);
    EXPECT_EQ(mod_position(), -1.0);

    play_mod(m, 1);
    EXPECT_EQ(is_mod_paused(), 0);
    EXPECT_LT(mod_position(), 0.3) << "play after stop starts from the beginning";
    EXPECT_TRUE(soon([] { return mod_position() > 0.5; }));
    destroy_mod(m);
}

TEST_F(NullSound, PlayedOnceEndsAndLoopedPlaysOn)
{
    MODFILE *m = load_plain(write_temp("kit-tiny.mod", tiny_mod()));
    ASSERT_NE(m, nullptr);
    play_mod(m, 0);
    EXPECT_TRUE(soon([] { return mod_position() < 0; })) << "the module played once never ended";
    pause_mod();
    EXPECT_EQ(is_mod_paused(), 0) << "an ended module cannot be paused";

    // looped, it plays on far past its end (the position counts on over the loops)
    play_mod(m, 1);
    EXPECT_TRUE(soon([] { return mod_position() > 3 * TINY_SECONDS; })) << "the looped module stopped";
    EXPECT_GE(mod_position(), 0.0) << "the looped module is still playing";
    destroy_mod(m);
}

TEST_F(NullSound, DestroyingThePlayingModuleStopsIt)
{
    MODFILE *m = load_game_module();
    ASSERT_NE(m, nullptr);
    play_mod(m, 1);
    ASSERT_TRUE(soon([] { return mod_position() > 0.2; }));
    destroy_mod(m);                 // the pump must not read the freed module after this
    EXPECT_EQ(mod_position(), -1.0);
    EXPECT_EQ(is_mod_paused(), 0);
    settle();

    // removed and installed again, the kit plays as before
    remove_mod();
    toggle_pause_mode();
    EXPECT_EQ(install_mod(4), 0);
    m = load_game_module();
    ASSERT_NE(m, nullptr);
    play_mod(m, 1);
    EXPECT_TRUE(soon([] { return mod_position() > 0.2; }));
    destroy_mod(m);
}
