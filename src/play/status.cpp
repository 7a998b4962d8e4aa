// The status line on the bottom 8 pixel rows: room name, rooms and items counts, lives.
#include "gwk.h"
#include <stdio.h>
#include <string.h>

// What the line shows depends only on these: while they stay, the rows drawn last time are
// copied back instead of drawing the text again, glyph by glyph, in every frame.
struct status_key {
    unsigned char name[NAME_LEN];
    int rooms, items, lives;
    const BITMAP *target, *font, *sheet;
};

static bool same_key(const status_key &a, const status_key &b)
{
    return memcmp(a.name, b.name, sizeof a.name) == 0 && a.rooms == b.rooms && a.items == b.items &&
           a.lives == b.lives && a.target == b.target && a.font == b.font && a.sheet == b.sheet;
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
        masked_copy(sprites, bmp, 0, 32, 10 * i, 192, 16, 8);
}

void draw_status(void)
{
    static status_key last;
    static bool kept = false;
    static unsigned char rows[8][SCREEN_W_PX];
    status_key now;
    memset(&now, 0, sizeof now);
    const unsigned char *bytes = &map[ROOM_SIZE * zarno.room + NAME_OFFSET];
    memcpy(now.name, bytes, NAME_LEN);
    now.rooms = zarno.rooms;
    now.items = zarno.items;
    now.lives = zarno.lives;
    now.target = bmp;
    now.font = gwkfont;
    now.sheet = sprites;
    // everything is drawn inside the line's rows, which are then whole: a bitmap of another
    // size or depth is drawn every time
    bool keepable = is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 8 && bmp->w == SCREEN_W_PX &&
                    bmp->h == SCREEN_H_PX && bmp->clip && bmp->cl == 0 && bmp->ct == 0 &&
                    bmp->cr == SCREEN_W_PX && bmp->cb == SCREEN_H_PX;
    if (keepable && kept && same_key(now, last)) {
        for (int r = 0; r < 8; r++)
            memcpy(bmp->line[192 + r], rows[r], SCREEN_W_PX);
        return;
    }
    draw_line(bytes);
    kept = keepable;
    if (keepable) {
        last = now;
        for (int r = 0; r < 8; r++)
            memcpy(rows[r], bmp->line[192 + r], SCREEN_W_PX);
    }
}
