// The window: 320x200 at the largest integer scale that fits the desktop, or full screen (Alt+Enter).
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

static void desktop_size(int *w, int *h)
{
    if (get_desktop_resolution(w, h) != 0 || *w <= 0 || *h <= 0) {
        *w = SCREEN_W_PX;
        *h = SCREEN_H_PX;
    }
}

void fit_frame(int w, int h, int *s, int *x, int *y)
{
    *s = 1;
    while (SCREEN_W_PX * (*s + 1) <= w && SCREEN_H_PX * (*s + 1) <= h)
        (*s)++;
    *x = w > SCREEN_W_PX * *s ? (w - SCREEN_W_PX * *s) / 2 : 0;
    *y = h > SCREEN_H_PX * *s ? (h - SCREEN_H_PX * *s) / 2 : 0;
}

// The window w x h with the frame at (x, y) at scale s, scaled by the X server: a mode set of
// 320x200 the first time, a new size of the window after that. 0, or -1 when the server
// cannot scale and the library's window of the whole size must serve.
static int open_scaled(int s, int x, int y, int w, int h)
{
    if (!render_active()) {
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_W_PX, SCREEN_H_PX, 0, 0) != 0)
            return -1;
        if (attach_truecolour(screen, shown_pal) != 0 || render_open() != 0) {
            detach_truecolour();
            return -1;
        }
    }
    render_place(s, x, y, w, h);
    scale = 1;
    frame_x = frame_y = 0;
    return 0;
}

// Leaves room for window decorations and panels; a smaller scale when a size is refused.
static int open_window(void)
{
    int dw, dh;
    desktop_size(&dw, &dh);
    int s, x, y;
    fit_frame(dw - 64, dh - 96, &s, &x, &y);
    if (open_scaled(s, 0, 0, SCREEN_W_PX * s, SCREEN_H_PX * s) == 0)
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

// A window of the desktop's size that the window manager is asked to show full screen: the
// desktop keeps its resolution, and the frame sits centred on black.
static int open_fullscreen(void)
{
    int dw, dh;
    desktop_size(&dw, &dh);
    int s, x, y;
    fit_frame(dw, dh, &s, &x, &y);
    if (render_active())
        return open_scaled(s, x, y, dw, dh);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, dw, dh, 0, 0) != 0)
        return -1;
    attach_truecolour(screen, shown_pal);
    scale = s;
    frame_x = x;
    frame_y = y;
    return 0;
}

// A mode set clears the screen and the colours: the palette is set again and the frame shown again.
void display_toggle_fullscreen(void)
{
    if (!screen)
        return;
    int focused = window_has_focus();
    if (fullscreen)
        set_wm_fullscreen(0);
    int want = !fullscreen;
    if (want && open_fullscreen() != 0)
        want = 0;
    if (!want && open_window() != 0) {
        if (open_fullscreen() != 0)
            return;
        want = 1;
    }
    fullscreen = want;
    desktop_attach();
    if (fullscreen)
        set_wm_fullscreen(1);
    if (focused)
        take_focus();
    // a new size of a scaled window keeps its picture; a mode set cleared the screen
    if (!render_active())
        clear_to_color(screen, 0);
    set_pal(shown_pal);
    present(last_frame);
}

void display_tick(void)
{
    if (fullscreen_requested())
        display_toggle_fullscreen();
    refresh_truecolour();
}
