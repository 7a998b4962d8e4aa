// Sound for tests on machines without a sound card: ALSA's null device under headless Allegro.
//
// Headless Allegro (SYSTEM_NONE) loads no driver modules, runs no background manager and
// has no mutexes, and Allegro's ALSA driver needs all three; the X11 system driver of the
// real program sets them up itself. The manager is the game's own (take_background), so the
// driver mixes on the sound thread the game ships and the music pump waits on its runs. ALSA then plays into a null device named in an
// .asoundrc of a HOME made for the test program, which takes the audio faster than real time.
// ALSA's complaints about a missing card '0' on stderr come from the driver's mixer
// control, which the null device lacks; the sound plays all the same.
// SPDX-License-Identifier: MIT
#pragma once
#include "headless.h"
#include "platform/internal.h"
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

static _DRIVER_INFO *unix_digi_drivers(void) { return _unix_digi_driver_list; }

static void system_stand_in(int) {}

inline std::string &null_sound_home(void)
{
    static std::string home;
    return home;
}

static void remove_null_sound_home(void)
{
    std::string &home = null_sound_home();
    if (!home.empty()) {
        remove((home + "/.asoundrc").c_str());
        rmdir(home.c_str());
    }
}

// Installs DIGI_ALSA on the null device; 0, or -1 with the reason in `why`.
inline int install_null_sound(std::string &why)
{
    static bool prepared = false;
    if (!prepared) {
        char dir[] = "/tmp/gwk-music-XXXXXX";
        if (!mkdtemp(dir)) {
            why = "cannot make a HOME for the ALSA configuration";
            return -1;
        }
        null_sound_home() = dir;
        atexit(remove_null_sound_home);
        FILE *fp = fopen((null_sound_home() + "/.asoundrc").c_str(), "w");
        if (!fp) {
            why = "cannot write .asoundrc";
            return -1;
        }
        fputs("pcm.!default { type null }\n", fp);
        fclose(fp);
        setenv("HOME", dir, 1);
        // the game's background manager, as the program takes it before the library starts:
        // the first handler it is given is the system's input handler, run by the tick wait
        // (a stand-in here, as the X11 system driver registers its own); the sound driver's
        // comes next and mixes on the game's sound thread
        take_background();
        _unix_bg_man = &_bg_man_pthreads;
        if (_unix_bg_man->init() != 0 || _unix_bg_man->register_func(system_stand_in) != 0) {
            why = "the game's background manager does not start";
            return -1;
        }
        _unix_driver_lists_init();
        // the module list is read through a packfile, which a password set would garble
        use_no_password();
        _unix_load_modules(SYSTEM_NONE);
        use_dat_password();
        system_driver->digi_drivers = unix_digi_drivers;
        system_driver->create_mutex = _unix_create_mutex;
        system_driver->destroy_mutex = _unix_destroy_mutex;
        system_driver->lock_mutex = _unix_lock_mutex;
        system_driver->unlock_mutex = _unix_unlock_mutex;
        prepared = true;
    }
    if (install_sound(DIGI_ALSA, MIDI_NONE, nullptr) != 0) {
        why = std::string("ALSA's null device does not install here: ") + allegro_error;
        return -1;
    }
    return 0;
}

// The music tests' fixture: the null device and the module player installed, or the test
// skipped where the device cannot be had.
class NullSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_once();
        std::string why;
        if (install_null_sound(why) != 0)
            GTEST_SKIP() << why;
        ASSERT_EQ(install_mod(4), 0);
        // the driver's mixing runs on the game's sound thread, which the pump waits on
        long seen = sound_mixes();
        ASSERT_EQ(wait_sound_mix(seen, 0), 1) << "no sound thread mixes";
        EXPECT_GT(sound_mixes(), seen);
    }
    void TearDown() override
    {
        remove_mod();
        remove_sound();
    }
};
