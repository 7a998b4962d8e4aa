// The death: the sound, the flash of the player's colours, the lost life and the respawn.
// SPDX-License-Identifier: MIT
#include "gwk.h"

static const int FLASH_RETRACES = 25;

// Nothing is redrawn during the flash: the last frame shown flickers in entries 49..51.
void zarno_die(void)
{
    sfx_play(die, 255, 128, 2000, 0);
    for (int n = 0; n < FLASH_RETRACES; n++) {
        for (int e = 49; e <= 51; e++) {
            RGB c;
            c.r = (unsigned char)(gwk_random() % 63);
            c.g = (unsigned char)(gwk_random() % 63);
            c.b = (unsigned char)(gwk_random() % 63);
            c.filler = 0;
            set_pal_color(e, &c);
        }
        vvsync();
    }
    for (int i = 0; i < 3; i++)
        set_pal_color(49 + i, &player_colours[i]);
    zarno.lives--;
    // the air speeds and counters stay: a respawn in mid-air falls on with them
    zarno.x = zarno.respawnx;
    zarno.y = zarno.respawny;
    zarno.airborne = 0;
    zarno.walkframe = 0;
    zarno.dead = 0;
    set_nastas();
}
