// The window: 320x200 at the largest integer scale that fits its monitor, refitted to any size the
// window manager gives it, or full screen on its monitor (Alt+Enter).
// SPDX-License-Identifier: MIT
#include "platform/internal.h"

PALETTE shown_pal;
void (*present_hook)(void) = nullptr;

// where present() puts the frame on the screen, and the frame it was given last (shown again
// after a mode set)
static int scale = 1;
static int frame_x = 0, frame_y = 0;
static BITMAP *last_frame = nullptr;

static int open_window(void);

int display_open(void)
{
    set_color_depth(8);
    set_window_title(WINDOW_TITLE);
    if (open_window() != 0)
        return -1;
    desktop_attach();
    set_pal(shown_pal);
    return 0;
}

void display_close(void)
{
    render_close();
    detach_truecolour();
    if (screen)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

void present(BITMAP *frame)
{
    if (present_hook) {
        present_hook();
        return;
    }
    last_frame = frame;
    if (!screen || !frame)
        return;
    if (truecolour_active()) {
        present_truecolour(frame, frame_x, frame_y, scale);
        return;
    }
    if (scale == 1)
        blit(frame, screen, 0, 0, frame_x, frame_y, SCREEN_W_PX, SCREEN_H_PX);
    else
        stretch_blit(frame, screen, 0, 0, SCREEN_W_PX, SCREEN_H_PX, frame_x, frame_y, SCREEN_W_PX * scale, SCREEN_H_PX * scale);
}

// set_palette would wait for a retrace inside; the range form with no sync shows at once.
void set_pal(const RGB *p)
{
    for (int i = 0; i < PAL_SIZE; i++)
        shown_pal[i] = p[i];
    if (truecolour_active())
        truecolour_colours(0, PAL_SIZE - 1);
    else if (screen)
        set_palette_range(shown_pal, 0, PAL_SIZE - 1, FALSE);
}

void set_pal_color(int index, const RGB *c)
{
    shown_pal[index] = *c;
    if (truecolour_active())
        truecolour_colours(index, index);
    else if (screen)
        set_color(index, c);
}

/* ---------------------------------------------------------------- window and full screen */

static int fullscreen = 0;
static int windowed_x = 0, windowed_y = 0, windowed_w = 0, windowed_h = 0;   // where the window was

void fit_frame(int w, int h, int *s, int *x, int *y)
{
    *s = 1;
    while (SCREEN_W_PX * (*s + 1) <= w && SCREEN_H_PX * (*s + 1) <= h)
        (*s)++;
    *x = w > SCREEN_W_PX * *s ? (w - SCREEN_W_PX * *s) / 2 : 0;
    *y = h > SCREEN_H_PX * *s ? (h - SCREEN_H_PX * *s) / 2 : 0;
}

// The window w x h scaled by the X server: a mode set of 320x200, kept from the window manager
// until the window has its size, so it is placed as any window of that size. 0, or -1 when the
// server cannot scale and the library's window of the whole size must serve.
static int open_scaled(int w, int h)
{
    hide_from_wm(1);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_W_PX, SCREEN_H_PX, 0, 0) != 0) {
        hide_from_wm(0);
        return -1;
    }
    if (attach_truecolour(screen, shown_pal) != 0 || render_open() != 0) {
        detach_truecolour();
        hide_from_wm(0);
        return -1;
    }
    hide_from_wm(0);
    render_resize(w, h);
    show_to_wm();
    scale = 1;
    frame_x = frame_y = 0;
    return 0;
}

// The first window: the largest scale that leaves room for decorations and panels on the
// monitor, a smaller one when a size is refused.
static int open_window(void)
{
    int mx, my, mw, mh;
    window_monitor(&mx, &my, &mw, &mh);
    int s, x, y;
    fit_frame(mw - 64, mh - 96, &s, &x, &y);
    if (open_scaled(SCREEN_W_PX * s, SCREEN_H_PX * s) == 0)
        return 0;
    while (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_W_PX * s, SCREEN_H_PX * s, 0, 0) != 0) {
        if (s == 1)
            return -1;
        s--;
    }
    attach_truecolour(screen, shown_pal);
    scale = s;
    frame_x = frame_y = 0;
    return 0;
}

// The library's window (no RENDER) sets a mode for each size: the monitor's, the frame centred
// on black, or the window's again.
static int library_fullscreen(void)
{
    int mx, my, mw, mh;
    window_monitor(&mx, &my, &mw, &mh);
    int s, x, y;
    fit_frame(mw, mh, &s, &x, &y);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, mw, mh, 0, 0) != 0)
        return -1;
    attach_truecolour(screen, shown_pal);
    scale = s;
    frame_x = x;
    frame_y = y;
    return 0;
}

// Full screen is the window manager's to give: it covers the monitor the window is on with it,
// and gives the window back where it was. With no window manager the window covers that monitor
// itself and goes back itself. A mode set clears the screen and the colours: the palette is set
// again and the frame shown again.
void display_toggle_fullscreen(void)
{
    if (!screen)
        return;
    int focused = window_has_focus();
    int want = !fullscreen;
    bool wm = wm_running();
    if (render_active()) {
        if (want)
            window_place(&windowed_x, &windowed_y, &windowed_w, &windowed_h);
        if (wm) {
            set_wm_fullscreen(want);
        } else if (want) {
            int mx, my, mw, mh;
            window_monitor(&mx, &my, &mw, &mh);
            move_window(mx, my, mw, mh);
            render_fit(mw, mh);
        } else {
            move_window(windowed_x, windowed_y, windowed_w, windowed_h);
            render_fit(windowed_w, windowed_h);
        }
        fullscreen = want;
        set_pal(shown_pal);
        present(last_frame);
        return;
    }
    if (fullscreen)
        set_wm_fullscreen(0);
    if (want && library_fullscreen() != 0)
        want = 0;
    if (!want && open_window() != 0) {
        if (library_fullscreen() != 0)
            return;
        want = 1;
    }
    fullscreen = want;
    desktop_attach();
    if (fullscreen)
        set_wm_fullscreen(1);
    if (focused)
        take_focus();
    clear_to_color(screen, 0);
    set_pal(shown_pal);
    present(last_frame);
}

// Each tick: a pending Alt+Enter, a new size of the window (the window manager's resize,
// maximize or full screen), colours changed over the last frame.
void display_tick(void)
{
    if (fullscreen_requested())
        display_toggle_fullscreen();
    int w, h;
    if (window_resized(&w, &h) && render_active())
        render_fit(w, h);
    refresh_truecolour();
}
