// The monotonic clock in whole seconds, the one clock that game results and waits are measured with.
// SPDX-License-Identifier: MIT
#include "platform/seams.h"
#include <time.h>

long (*seconds_hook)(void) = nullptr;

// Not the calendar: a clock set back during a game would give it a playing time below zero,
// which ranks above every other.
long clock_seconds(void)
{
    if (seconds_hook)
        return seconds_hook();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long)now.tv_sec;
}
