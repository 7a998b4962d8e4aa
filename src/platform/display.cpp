// The window: opened at the largest integer scale of 320x200 that fits the desktop, one stretch per frame.
#include "gwk.h"

PALETTE shown_pal;
void (*present_hook)(void) = nullptr;

static int scale = 1;

int display_open(void)
{
    int dw = 0, dh = 0;
    if (get_desktop_resolution(&dw, &dh) != 0 || dw <= 0 || dh <= 0) {
        dw = SCREEN_W_PX;
        dh = SCREEN_H_PX;
    }
    // leave room for window decorations and panels
    scale = 1;
    while (SCREEN_W_PX * (scale + 1) <= dw - 64 && SCREEN_H_PX * (scale + 1) <= dh - 96)
        scale++;
    set_color_depth(8);
    set_window_title("GROMMELWICK");
    while (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_W_PX * scale, SCREEN_H_PX * scale, 0, 0) != 0) {
        if (scale == 1)
            return -1;
        scale--;
    }
    set_pal(shown_pal);
    return 0;
}

void display_close(void)
{
    if (screen)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

void present(void)
{
    if (present_hook) {
        present_hook();
        return;
    }
    if (!screen || !bmp)
        return;
    if (scale == 1)
        blit(bmp, screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    else
        stretch_blit(bmp, screen, 0, 0, SCREEN_W_PX, SCREEN_H_PX, 0, 0, SCREEN_W_PX * scale, SCREEN_H_PX * scale);
}

// set_palette would wait for a retrace inside; the range form with no sync shows at once.
void set_pal(const RGB *p)
{
    for (int i = 0; i < PAL_SIZE; i++)
        shown_pal[i] = p[i];
    if (screen)
        set_palette_range(shown_pal, 0, PAL_SIZE - 1, FALSE);
}

void set_pal_color(int index, const RGB *c)
{
    shown_pal[index] = *c;
    if (screen)
        set_color(index, c);
}
