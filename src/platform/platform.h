// The platform's public interface: the window, the 70 Hz tick, the clock, sound and music, the console.
// SPDX-License-Identifier: MIT
//
// The game asks the platform to present a frame, wait for the next tick or play a module; the
// platform never names the game's state. Tests swap its seams through platform/seams.h.
#pragma once

#include <allegro.h>

// The frame the game draws and the platform shows: 320x200, 8 bits a pixel.
#define SCREEN_W_PX 320
#define SCREEN_H_PX 200

// The icon sizes in pixels, of the desktop's icon files and the window's own (CMakeLists.txt).
constexpr int ICON_SIZES[] = { GWK_ICON_SIZES };

// The window's title, also its _NET_WM_NAME.
#define WINDOW_TITLE "GROMMELWICK"

// The music kit's module handle (src/platform/music.cpp).
struct MODFILE;

// The window and the 70 Hz tick (src/platform/display.cpp, desktop.cpp, pacing.cpp). Alt+Enter
// switches to full screen and back, handled within the tick wait like the hold for the focus;
// the window manager's close button ends the program at the next tick (exit status 0).
void platform_prepare(void);              // before allegro_init: the window's class, its background work
int  display_open(void);                  // open the window; 0 or -1 with allegro_error set
// The window's icon from an 8-bit picture, colour 0 transparent: the window manager's hints at
// `scale` and _NET_WM_ICON at every size of ICON_SIZES, as the window is created or at once.
void set_window_icon(BITMAP *picture, int scale, const RGB *p);
void display_close(void);
void present(BITMAP *frame);              // show the 320x200 frame on the screen
void wait_tick(void);                     // block until the next 70 Hz tick, never busy-waiting
void set_pal(const RGB *p);               // all 256 entries, shown at once (no retrace wait)
void set_pal_color(int index, const RGB *c);
extern int pause_when_unfocused;          // set while a game runs: without the focus, the tick wait holds

// The gamepad (src/platform/pad.cpp): the first joystick, its d-pad (the hat axes) steering as
// stick 0 does. Each reads the state of the last poll_pad; all 0 without a joystick.
int  install_pad(int type);               // install_joystick(type); 0, or the library's error
void remove_pad(void);
void poll_pad(void);
int  pad_left(void);
int  pad_right(void);
int  pad_up(void);
int  pad_down(void);
int  pad_button(int b);                   // 1 while button b (0 the first) is down

// The monotonic clock in whole seconds (src/platform/clock.cpp): it never goes back.
long clock_seconds(void);

// Sound effects (src/platform/sound.cpp): harmless with no sound installed or no sample.
void sfx_play(SAMPLE *s, int vol, int pan, int freq, int loop);

// The music kit (src/platform/music.cpp): every call is harmless without a device or module.
int      install_mod(int channels);
MODFILE *load_mod(const char *path);
MODFILE *load_mod_memory(const void *data, long size);   // a module's bytes already read
void     play_mod(MODFILE *m, int loop);
void     stop_mod(void);
void     pause_mod(void);
void     resume_mod(void);
void     toggle_pause_mode(void);
int      is_mod_paused(void);
void     destroy_mod(MODFILE *m);
void     remove_mod(void);

// Packfile password (src/platform/password.cpp): Allegro's password is global and
// encrypts every packfile while set, so plain files are read and written without it.
void use_dat_password(void);
void use_hiscore_password(void);
void use_no_password(void);

// The text console the program was started from (src/platform/console.cpp): waits for key
// presses on standard input, taken one at a time without Enter or echo, and stores the bytes
// that arrived together; their count, or 0 when standard input is at its end or cannot be
// read. The terminal's mode is given back afterwards, also on Ctrl-C.
int console_keys(char *buf, int size);

// Ends the process at once on SIGTERM, SIGINT and SIGHUP (src/platform/signals.cpp);
// called right after allegro_init, which installs handlers of its own. The X server gone ends
// it too (status 1).
void catch_signals(void);
// While `last` is set, an end asked for by a signal, the close button or the X server gone
// first calls it, once, at the next tick (the X server gone: at once). It must neither draw nor
// wait for a tick: the hall of fame saves a finished game's result through it. nullptr unsets it.
void at_end(void (*last)(void));

// Headless running for tests and tools (src/platform/headless.cpp): Allegro's
// SYSTEM_NONE with a keyboard driver that only holds the key buffer, so
// simulate_keypress feeds readkey.
int headless_init(void);
