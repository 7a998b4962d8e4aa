// Headless Allegro for tests and tools: memory bitmaps only, and a keyboard that is just its buffer.
// SPDX-License-Identifier: MIT
#include "platform/platform.h"
#include <allegro/internal/aintern.h>
#include <errno.h>

static int keyboard_init(void) { return 0; }
static void keyboard_exit(void) {}

static KEYBOARD_DRIVER headless_keyboard = {
    AL_ID('H', 'K', 'B', 'D'), "headless", "headless", "headless", FALSE,
    keyboard_init, keyboard_exit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

static _DRIVER_INFO headless_keyboards[] = {
    { AL_ID('H', 'K', 'B', 'D'), &headless_keyboard, TRUE },
    { 0, nullptr, 0 },
};

static _DRIVER_INFO *keyboard_list(void) { return headless_keyboards; }

// Installs the library without a display; returns 0 or -1.
int headless_init(void)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return -1;
    system_driver->keyboard_drivers = keyboard_list;
    if (install_keyboard() != 0)
        return -1;
    return 0;
}
