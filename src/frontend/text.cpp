// The 4x8 bitmap font, the message box and the retrace wait that paces every loop.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <string.h>

int teksti(BITMAP *bitmap, const char *text, int x, int y)
{
    return tekstil(bitmap, text, x, y, (int)strlen(text));
}

// Every one of `length` characters takes its column, a zero byte too.
int tekstil(BITMAP *bitmap, const char *text, int x, int y, int length)
{
    int lines = 0;
    for (int i = 0; i < length; i++) {
        signed char ch = (signed char)text[i];
        if (ch == '\n')
            lines++;
        int dx = x + 4 * i, dy = y + 10 * lines;
        // codes below 32 and bytes of 128 and above have no glyph but keep their column
        if (ch >= 32) {
            int k = ch - 32;
            if (k > 64)
                masked_copy(gwkfont, bitmap, (k - 65) * 4, 136, dx, dy, 4, 8);
            else
                masked_copy(gwkfont, bitmap, k * 4, 128, dx, dy, 4, 8);
        }
        if (ch == '_')
            hline(bitmap, dx - 1, dy + 8, dx + 2, 1);
    }
    return lines;
}

void window(const char *text, int wait)
{
    rectfill(bmp, 130, 90, 190, 110, 0);
    rect(bmp, 130, 90, 190, 110, 1);
    teksti(bmp, text, 140, 96);
    present(bmp);
    for (int i = 0; i < 10; i++)
        vvsync();
    clear_keybuf();
    if (wait < 0) {
        // a sleeping poll: the key is left in the buffer for the caller
        while (!keypressed())
            vvsync();
    } else {
        for (int i = 0; i < wait; i++)
            vvsync();
    }
}

void vvsync(void)
{
    wait_tick();
}
