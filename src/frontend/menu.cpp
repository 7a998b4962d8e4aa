// The title menu, the program's resting state between games and screens.
// SPDX-License-Identifier: MIT
#include "gwk.h"

void toggle_joystick(void)
{
    if (joystik == 0) {
        joystik = 1;
        install_pad(JOY_TYPE_STANDARD);
    } else {
        joystik = 0;
        remove_pad();
    }
    clear_keybuf();
}

static bool start_requested(void)
{
    bool stick = false;
    if (joystik != 0) {
        poll_pad();
        stick = pad_button(0) || pad_button(1);
    }
    return key[KEY_SPACE] != 0 || stick;
}

static void draw_menu(int offset)
{
    draw_background();
    teksti(bmp, "GROMMELWICK", 80, 120);
    teksti(bmp, "Press       To Start", 80, 130);
    teksti(bmp, "SPACE", 104, 130 + offset);
    teksti(bmp, "H - Top Hundred Highest Scores", 80, 150);
    teksti(bmp, "I - Game Information", 80, 160);
    teksti(bmp, "X - Exit To System", 80, 170);
    teksti(bmp, joystik ? "(J)oystick On" : "(J)oystick Off", 80, 190);
}

// The prompt counter runs from -500 after every return to the menu and from 0 after each
// drop; "SPACE" sits lower by how far the counter is past 60, so it rests at y = 130 and
// drops to 131, 132 and 133 before the counter starts again at 64.
#define PROMPT_START -500
#define PROMPT_DROP  60
#define PROMPT_END   64

void title_menu(void)
{
    int counter = PROMPT_START;
    for (;;) {
        if (key[KEY_X] != 0)
            return;
        if (++counter == PROMPT_END)
            counter = 0;
        draw_menu(counter > PROMPT_DROP ? counter - PROMPT_DROP : 0);
        present(bmp);
        vvsync();
        if (start_requested()) {
            if (read_map() == 0) {
                game();
                hiscore(1);
            }
            counter = PROMPT_START;
        }
        if (key[KEY_H] != 0) {
            hiscore(0);
            counter = PROMPT_START;
        }
        if (key[KEY_I] != 0) {
            information();
            counter = PROMPT_START;
        }
        if (key_press(KEY_J))
            toggle_joystick();
    }
}
