// The status line on the bottom 8 pixel rows: room name, rooms and items counts, lives.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <stdio.h>
#include <string.h>

// What the line shows depends only on these: while they stay, the rows drawn last time are
// copied back instead of drawing the text again, glyph by glyph, in every frame. The pictures
// are compared by their pixels, not by which bitmap holds them, so a sheet drawn on in place
// or a new sheet at an old address is drawn anew.
#define GLYPHS_W FONT_W   // the font's two rows of glyphs, as tekstil reads them
#define GLYPHS_H 16
#define GLYPHS_Y (FONT_H - GLYPHS_H)
#define ICON_Y 32         // the life icon in the sprite sheet
#define ICON_W 16
#define ICON_H 8
struct status_key {
    unsigned char name[NAME_LEN];
    int rooms, items, lives;
    unsigned char glyphs[GLYPHS_H][GLYPHS_W];
    unsigned char icon[ICON_H][ICON_W];
};

// An area of an 8-bit memory bitmap can be read row by row; any other is not kept.
static bool readable(BITMAP *b, int y, int w, int h)
{
    return b && is_memory_bitmap(b) && bitmap_color_depth(b) == 8 && b->w >= w && b->h >= y + h;
}

static bool same_area(const unsigned char *kept, int w, int h, const BITMAP *b, int y)
{
    for (int r = 0; r < h; r++)
        if (memcmp(kept + r * w, b->line[y + r], (size_t)w) != 0)
            return false;
    return true;
}

static void keep_area(unsigned char *kept, int w, int h, const BITMAP *b, int y)
{
    for (int r = 0; r < h; r++)
        memcpy(kept + r * w, b->line[y + r], (size_t)w);
}

static bool same_key(const status_key &k, const unsigned char *name)
{
    return memcmp(k.name, name, sizeof k.name) == 0 && k.rooms == zarno.rooms && k.items == zarno.items &&
           k.lives == zarno.lives && same_area(&k.glyphs[0][0], GLYPHS_W, GLYPHS_H, gwkfont, GLYPHS_Y) &&
           same_area(&k.icon[0][0], ICON_W, ICON_H, sprites, ICON_Y);
}

// The name is centred on the count of its bytes that are not '_', and bytes after the first
// '_' count too although they show as blanks: room names rely on that to sit where they do.
static void draw_line(const unsigned char *bytes)
{
    char name[NAME_LEN];
    memset(name, ' ', sizeof name);
    int length = 0;
    bool ended = false;
    for (int i = 0; i < NAME_LEN; i++) {
        if (bytes[i] == '_')
            ended = true;
        else
            length++;
        if (!ended)
            name[i] = (char)bytes[i];
    }
    rectfill(bmp, 0, 192, SCREEN_W_PX - 1, 199, 0);
    tekstil(bmp, name, 160 - 2 * length, 192, length);

    char text[32];
    snprintf(text, sizeof text, "Rooms:%d%%", zarno.rooms);
    teksti(bmp, text, 280, 192);
    snprintf(text, sizeof text, "Items:%d", zarno.items);
    teksti(bmp, text, 240, 192);
    // the top half of the first right-facing frame; icons overlap by 6 pixels
    for (int i = 0; i < zarno.lives; i++)
        masked_copy(sprites, bmp, 0, ICON_Y, 10 * i, 192, ICON_W, ICON_H);
}

void draw_status(void)
{
    static status_key last;
    static bool kept = false;
    static unsigned char rows[8][SCREEN_W_PX];
    const unsigned char *bytes = &map[ROOM_SIZE * zarno.room + NAME_OFFSET];
    // everything is drawn inside the line's rows, which are then whole: a bitmap of another
    // size or depth is drawn every time, and so is a line from sheets not read row by row
    bool keepable = is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 8 && bmp->w == SCREEN_W_PX &&
                    bmp->h == SCREEN_H_PX && bmp->clip && bmp->cl == 0 && bmp->ct == 0 &&
                    bmp->cr == SCREEN_W_PX && bmp->cb == SCREEN_H_PX &&
                    readable(gwkfont, GLYPHS_Y, GLYPHS_W, GLYPHS_H) && readable(sprites, ICON_Y, ICON_W, ICON_H);
    if (keepable && kept && same_key(last, bytes)) {
        for (int r = 0; r < 8; r++)
            memcpy(bmp->line[192 + r], rows[r], SCREEN_W_PX);
        return;
    }
    draw_line(bytes);
    kept = keepable;
    if (keepable) {
        memcpy(last.name, bytes, NAME_LEN);
        last.rooms = zarno.rooms;
        last.items = zarno.items;
        last.lives = zarno.lives;
        keep_area(&last.glyphs[0][0], GLYPHS_W, GLYPHS_H, gwkfont, GLYPHS_Y);
        keep_area(&last.icon[0][0], ICON_W, ICON_H, sprites, ICON_Y);
        for (int r = 0; r < 8; r++)
            memcpy(rows[r], bmp->line[192 + r], SCREEN_W_PX);
    }
}
