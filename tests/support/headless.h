// Test support: headless Allegro once per test program, and helpers to step loops frame by frame.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "platform/seams.h"
#include <functional>
#include <stdint.h>
#include <stdio.h>
#include <vector>
#include <stdlib.h>
#include <string>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

// Installs Allegro without a display once; every test may call it.
inline void headless_once(void)
{
    static bool done = false;
    if (!done) {
        ASSERT_EQ(headless_init(), 0);
        done = true;
    }
}

// Runs `step` at every retrace of a loop under test (instead of waiting for the clock),
// with the number of retraces so far; throw nothing, set keys instead.
inline std::function<void(long)> &tick_step(void)
{
    static std::function<void(long)> step;
    return step;
}

inline void install_tick_step(std::function<void(long)> step)
{
    static long count;
    count = 0;
    tick_step() = std::move(step);
    tick_hook = [] {
        if (tick_step())
            tick_step()(++count);
    };
}

// Every test seam back to its default, for a TearDown: the tick, the presented frame, the
// calendar clock, the effects and the sound question's keys and driver.
inline void reset_hooks(void)
{
    tick_hook = nullptr;
    tick_step() = nullptr;
    present_hook = nullptr;
    seconds_hook = nullptr;
    sfx_hook = nullptr;
    sound_keys_hook = nullptr;
    sound_install_hook = nullptr;
}

inline void clear_keys(void)
{
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    clear_keybuf();
}

// A plain file's bytes (none when it cannot be read), and a plain file written whole.
inline std::vector<uint8_t> plain_read(const std::string &path)
{
    std::vector<uint8_t> b;
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        return b;
    int c;
    while ((c = fgetc(fp)) != EOF)
        b.push_back((uint8_t)c);
    fclose(fp);
    return b;
}

inline void plain_write(const std::string &path, const std::vector<uint8_t> &b)
{
    FILE *fp = fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    if (!b.empty())
        fwrite(b.data(), 1, b.size(), fp);
    fclose(fp);
}

// A fresh folder of the test's own as the current directory, and back out of it:
// the game reads and writes its files in the current directory.
struct ScratchDir {
    std::string dir;
    char home[4096] = {};

    void enter(const char *prefix)
    {
        std::string tmpl = std::string("/tmp/") + prefix + "_XXXXXX";
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        dir = tmpl;
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void leave(void)
    {
        EXPECT_EQ(chdir(home), 0);
        chmod(dir.c_str(), 0700);       // a test may have made it read-only
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
};

// Every file write fails as on a full disc while one of these lives: the file size limit
// is 0 and SIGXFSZ ignored, so a write fails with EFBIG. Needs no mount and no privilege.
struct FullDisc {
    rlimit old;
    void (*old_handler)(int);
    FullDisc()
    {
        getrlimit(RLIMIT_FSIZE, &old);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit none = old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisc()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);
    }
};
