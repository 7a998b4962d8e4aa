// The platform's test seams: what tests and tools swap or read in place of the real window, clock and sound.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/platform.h"

extern void (*tick_hook)(void);           // called instead of waiting for the clock
extern void (*present_hook)(void);        // called instead of showing the frame
extern long (*seconds_hook)(void);        // a clock of the test's own
extern void (*sfx_hook)(SAMPLE *s, int freq);   // sees every effect started
extern long ticks_waited;                 // number of wait_tick calls so far
extern PALETTE shown_pal;                 // the palette as last set on the display
double mod_position(void);                // seconds into the playing module, -1 while none plays
