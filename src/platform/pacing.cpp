// The 70 Hz pacing of every loop: absolute deadlines on the monotonic clock, no busy wait.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <stdlib.h>
#include <time.h>

// Everything done once a tick is done here, so the calls run one way: the tick wait asks the
// display (Alt+Enter, colours), the desktop (the focus), the music kit (the hold) and the
// library's background handlers (input, sound mixing); none of them calls back.

void (*tick_hook)(void) = nullptr;
long ticks_waited = 0;
int pause_when_unfocused = 0;

static const long TICK_NS = 1000000000L / 70;
static timespec deadline;
static bool started = false;

static long diff_ns(const timespec &a, const timespec &b)
{
    return (a.tv_sec - b.tv_sec) * 1000000000L + (a.tv_nsec - b.tv_nsec);
}

static void advance(timespec &t)
{
    t.tv_nsec += TICK_NS;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        t.tv_sec++;
    }
}

// Until the next deadline on the monotonic clock.
static void sleep_until_deadline(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!started) {
        deadline = now;
        started = true;
    }
    advance(deadline);
    // after a stall (a blocked read, a suspended process) start afresh instead of racing to catch up
    if (diff_ns(now, deadline) > 4 * TICK_NS) {
        deadline = now;
        advance(deadline);
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
    }
}

// Until the next tick, or the test's own step instead; then the library's input and sound, so
// the frame that follows reads the keys as they are. A closed window ends the program here,
// between two frames, where nothing is half written, as does a signal that came while last words
// were set (at_end); the library is shut down as at the menu's X.
static void sleep_tick(void)
{
    if (window_closed())
        end_program(0);
    if (end_signal())
        end_program(128 + end_signal());
    if (tick_hook)
        tick_hook();
    else
        sleep_until_deadline();
    run_timers();
    run_background();
}

void platform_prepare(void)
{
    take_background();
    take_timer();
    prepare_window();
    prepare_keyboard();
}

static bool held(void)
{
    return pause_when_unfocused && window_away();
}

// While held the game waits for the X server's events (the focus coming back, the close button)
// instead of ticks: nothing else can end the hold. A test's step stands for a tick as ever.
static const long HELD_NS = 1000000000L;

static void sleep_held(void)
{
    if (window_closed())
        exit(0);
    if (tick_hook)
        tick_hook();
    else
        wait_events(HELD_NS);
    run_timers();
    run_background();
}

// A game whose window lost the focus stands still until it comes back, and so does the sound
// device. Music the player silenced with M stays silent; music playing is held and goes on from
// there.
static void hold_for_focus(void)
{
    bool paused_here = false;
    if (!is_mod_paused()) {
        pause_mod();
        paused_here = true;
    }
    sound_rest(1);
    while (held())
        sleep_held();
    sound_rest(0);
    if (paused_here)
        resume_mod();
}

void wait_tick(void)
{
    ticks_waited++;
    display_tick();
    if (held())
        hold_for_focus();
    sleep_tick();
}
