// What only the platform and its own tests use: the true-colour present, full screen and the desktop.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/seams.h"

// A box of pixels of the frame: what a present found changed, cell by cell.
struct frame_box {
    int x, y, w, h;                       // pixels of the frame
};

// The true-colour present (src/platform/truecolour.cpp): the frame scaled and put through our
// own palette in one pass. A change of colours alone shows the last frame again at the next tick.
int  attach_truecolour(BITMAP *target, const RGB *p);   // after a mode set: 0, or -1 (the 8-bit screen serves)
void detach_truecolour(void);
int  truecolour_active(void);
void truecolour_colours(int from, int to);              // entries from..to of p changed
void present_truecolour(BITMAP *frame, int x, int y, int scale);
void refresh_truecolour(void);                          // each tick
int  truecolour_boxes(const struct frame_box **b);      // what the last present sent: its boxes of changed cells

// The window scaled by the X server (src/platform/render.cpp), when it has RENDER: the frame's
// image stays 320x200 and the server draws it at the window's scale.
int  render_open(void);                   // after a mode set of 320x200: 0, or -1 (the library's window serves)
void render_close(void);
int  render_active(void);
void render_fit(int w, int h);            // the window is w x h: the frame fitted and centred in it
void render_resize(int w, int h);         // the window asked to be w x h, the frame fitted to that
void render_put(const frame_box *b, int n, bool all, unsigned long border);   // image boxes changed; display locked

// Full screen (src/platform/display.cpp): the monitor's size, the frame integer-scaled and centred.
void display_tick(void);                  // each tick: a pending Alt+Enter, colours changed over the last frame
void display_toggle_fullscreen(void);     // window <-> full screen; palette and frame shown again
void fit_frame(int w, int h, int *scale, int *x, int *y);   // largest scale in w x h, centred

// The program's end (src/platform/signals.cpp): the last words set by at_end, then exit(0) for
// status 0 and _exit otherwise; end_signal is the signal caught while last words were set, or 0.
void end_program(int status);
int  end_signal(void);

// The library's background handlers (src/platform/background.cpp): taken from the library's own
// thread before it starts; the system's input handler run by the tick wait, a sound driver's
// on a sound thread of their own.
void take_background(void);
void run_background(void);                // once a tick
void wait_events(long timeout_ns);        // until the X server sends an event, or timeout_ns
void sound_rest(int rest);                // 1: the sound thread stops feeding the device, 0: again
long sound_mixes(void);                   // how often the sound thread has run its handlers
// Until the sound thread's count passes `seen` (a second at most); without a sound thread it
// sleeps idle_ns instead. 1 while a sound thread runs.
int  wait_sound_mix(long seen, long idle_ns);
void wake_sound_waiters(void);            // every wait_sound_mix returns (the music kit's end)

// The library's timer (src/platform/timer.cpp): a driver of ours, with no thread, whose
// callbacks the tick wait calls as they fall due.
void take_timer(void);
void run_timers(void);                    // once a tick

// The desktop (src/platform/desktop.cpp): Alt+Enter, the window manager, the focus. It calls
// nothing else of the platform: pacing and the display call it.
void prepare_window(void);                // before the library starts: its class, no library icon
void prepare_keyboard(void);              // before the library starts: no table of compose sequences
void desktop_attach(void);                // after each mode set: key filter, focus callbacks, class
int  fullscreen_requested(void);          // 1 once after each Alt+Enter (kept out of the key buffer)
void focus_changed(int in);               // the window got (1) or lost (0) the focus
int  window_closed(void);                 // 1 once the window manager's close button was pressed
int  window_away(void);                   // 1 while the window has lost the focus and the server agrees
void set_wm_fullscreen(int on);           // the window manager's full-screen state
int  wm_running(void);                    // 1 when a window manager manages the windows
void window_monitor(int *x, int *y, int *w, int *h);   // the monitor the window is on, asked anew
void window_place(int *x, int *y, int *w, int *h);     // the window on the root window
void move_window(int x, int y, int w, int h);
void hide_from_wm(int hide);              // 1 before a mode set: the next map is not the manager's
void show_to_wm(void);                    // the window mapped for the manager, at its size
void take_window_events(void);            // as the events are read (display locked): new sizes
int  window_resized(int *w, int *h);      // 1 once after the window was given a new size
int  window_has_focus(void);              // 1 while the window has the keyboard
void take_focus(void);                    // the keyboard to the window, once it is mapped
