// The 70 Hz pacing of every loop: absolute deadlines on the monotonic clock, no busy wait.
#include "gwk.h"
#include <time.h>

void (*tick_hook)(void) = nullptr;
long frames_shown = 0;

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

void wait_tick(void)
{
    frames_shown++;
    desktop_poll();
    refresh_truecolour();
    if (tick_hook) {
        tick_hook();
        return;
    }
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
