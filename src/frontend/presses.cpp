// Keys that act once per press: the frame a key goes down, however long it is held.
// SPDX-License-Identifier: MIT
#include "gwk.h"

// What each key was at the last look. The menu and the game share it, so a J held while a
// game starts or ends is the same press on both sides and toggles the joystick once.
static char was_down[KEY_MAX];

int key_press(int scancode)
{
    bool down = key[scancode] != 0;
    bool pressed = down && was_down[scancode] == 0;
    was_down[scancode] = down ? 1 : 0;
    return pressed ? 1 : 0;
}
