// The library's timer driven by the tick wait: its callbacks called on time, with no thread of its own.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <allegro/internal/aintern.h>
#include <pthread.h>
#include <time.h>

// The library's own timer driver is a thread that sleeps at most 27 ms between looks at its
// callbacks, and the sound system installs one (volume sweeps the game never asks for) at
// 50 Hz: 36 to 50 wake-ups a second for nothing. The game paces itself by the tick wait, so
// the library's timer gets a driver of ours, offered through the system driver's list: its
// callbacks are called as they fall due at each tick (and while the library rests), the
// retrace counter advances at 70 Hz, and rest() sleeps.

struct timer {
    void (*proc)(void);
    void (*param_proc)(void *);
    void *param;
    long speed, counter;   // in the library's timer units
};

static const int MAX_TIMERS_HERE = 16;
static timer timers[MAX_TIMERS_HERE];
static pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;   // a callback may install itself again
static timespec last;
static long retrace_left = BPS_TO_TIMER(70);
static bool running = false;

static long elapsed_units(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long us = (now.tv_sec - last.tv_sec) * 1000000L + (now.tv_nsec - last.tv_nsec) / 1000;
    if (us < 0)
        us = 0;
    long units = (long)((double)us * TIMERS_PER_SECOND / 1e6);
    // the time the units stand for, so that no remainder is lost
    long used_ns = (long)((double)units * 1e9 / TIMERS_PER_SECOND);
    last.tv_nsec += used_ns % 1000000000L;
    last.tv_sec += used_ns / 1000000000L;
    if (last.tv_nsec >= 1000000000L) {
        last.tv_nsec -= 1000000000L;
        last.tv_sec++;
    }
    // after a stall, callbacks due many times over are called a few times, not thousands
    return units > SECS_TO_TIMER(1) ? SECS_TO_TIMER(1) : units;
}

void run_timers(void)
{
    if (!running)
        return;
    pthread_mutex_lock(&lock);
    long d = elapsed_units();
    for (retrace_left -= d; retrace_left <= 0; retrace_left += BPS_TO_TIMER(70))
        retrace_count++;
    for (int i = 0; i < MAX_TIMERS_HERE; i++) {
        timer &t = timers[i];
        if ((!t.proc && !t.param_proc) || t.speed <= 0)
            continue;
        for (t.counter -= d; t.counter <= 0 && (t.proc || t.param_proc) && t.speed > 0; t.counter += t.speed) {
            if (t.param_proc)
                t.param_proc(t.param);
            else
                t.proc();
        }
    }
    pthread_mutex_unlock(&lock);
}

static int init(void)
{
    pthread_mutex_lock(&lock);
    for (timer &t : timers)
        t = timer{};
    clock_gettime(CLOCK_MONOTONIC, &last);
    running = true;
    pthread_mutex_unlock(&lock);
    return 0;
}

static void shut(void)
{
    pthread_mutex_lock(&lock);
    running = false;
    for (timer &t : timers)
        t = timer{};
    pthread_mutex_unlock(&lock);
}

// A callback installed again keeps its phase and takes the new speed, as the library's own do.
static int install(void (*proc)(void), void (*param_proc)(void *), void *param, long speed)
{
    int r = -1;
    pthread_mutex_lock(&lock);
    timer *free_slot = nullptr, *found = nullptr;
    for (timer &t : timers) {
        if ((proc && t.proc == proc) || (param_proc && t.param_proc == param_proc && t.param == param))
            found = &t;
        else if (!t.proc && !t.param_proc && !free_slot)
            free_slot = &t;
    }
    if (found) {
        found->counter += speed - found->speed;
        found->speed = speed;
        r = 0;
    } else if (free_slot) {
        *free_slot = timer{ proc, param_proc, param, speed, speed };
        r = 0;
    }
    pthread_mutex_unlock(&lock);
    return r;
}

static int timer_install_int(void (*proc)(void), long speed)
{
    return install(proc, nullptr, nullptr, speed);
}

static int timer_install_param_int(void (*proc)(void *), void *param, long speed)
{
    return install(nullptr, proc, param, speed);
}

static void timer_remove_int(void (*proc)(void))
{
    pthread_mutex_lock(&lock);
    for (timer &t : timers)
        if (t.proc == proc)
            t = timer{};
    pthread_mutex_unlock(&lock);
}

static void timer_remove_param_int(void (*proc)(void *), void *param)
{
    pthread_mutex_lock(&lock);
    for (timer &t : timers)
        if (t.param_proc == proc && t.param == param)
            t = timer{};
    pthread_mutex_unlock(&lock);
}

// Sleeps a millisecond at a time, the callbacks and the retrace counter kept going meanwhile
// (the library waits for a change of retrace_count this way).
static void timer_rest(unsigned int ms, void (*callback)(void))
{
    timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_sec += ms / 1000;
    end.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (end.tv_nsec >= 1000000000L) {
        end.tv_nsec -= 1000000000L;
        end.tv_sec++;
    }
    for (;;) {
        run_timers();
        if (callback)
            callback();
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > end.tv_sec || (now.tv_sec == end.tv_sec && now.tv_nsec >= end.tv_nsec))
            return;
        timespec step = { 0, 1000000L };
        nanosleep(&step, nullptr);
    }
}

static TIMER_DRIVER tick_timer = {
    AL_ID('G', 'T', 'I', 'K'), "tick", "the game's tick", "tick",
    init, shut, timer_install_int, timer_remove_int, timer_install_param_int, timer_remove_param_int, nullptr, nullptr,
    timer_rest,
};

static _DRIVER_INFO tick_timers[] = {
    { AL_ID('G', 'T', 'I', 'K'), &tick_timer, TRUE },
    { 0, nullptr, 0 },
};

static _DRIVER_INFO *timer_list(void) { return tick_timers; }

void take_timer(void)
{
    system_xwin.timer_drivers = timer_list;
}
