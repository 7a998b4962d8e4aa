// Test support: headless Allegro once per test program, and helpers to step loops frame by frame.
#pragma once
#include "gwk.h"
#include <functional>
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

inline void clear_keys(void)
{
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    clear_keybuf();
}
