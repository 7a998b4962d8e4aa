// Sound effects: started only when a sample exists and a digital driver is installed.
// SPDX-License-Identifier: MIT
#include "platform/seams.h"

void (*sfx_hook)(SAMPLE *s, int freq) = nullptr;

void sfx_play(SAMPLE *s, int vol, int pan, int freq, int loop)
{
    if (sfx_hook)
        sfx_hook(s, freq);
    if (!s || !digi_driver || digi_driver->id == DIGI_NONE)
        return;
    play_sample(s, vol, pan, freq, loop);
}
