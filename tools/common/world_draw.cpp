// Rooms drawn as the game draws them, for the world overview and the one-room preview.
// SPDX-License-Identifier: MIT
#include "world_draw.h"
#include <string.h>

// The sprite frame of nasty `type` at rest, as the nasty step picks it with tick 0.
static void draw_nasty_start(int col, int row, int type, int room)
{
    int f = frame[type] - 1;
    if (f < 0)
        return;
    if (room == 89 && type == 23) {
        masked_blit(sprites, bmp, 288, 208, col * 8 - 8, row * 8 - 12, 32, 32);
        return;
    }
    int sx = 144 * (f / 80) + 16 * (f % 8), sy = 32 + 16 * ((f % 80) / 8);
    masked_blit(sprites, bmp, sx, sy, col * 8, row * 8 - 4, 16, 16);
}

void draw_room(int room)
{
    zarno.room = room;
    clear_to_color(bmp, 0);
    draw_map(LAYER_BACK);
    for (int col = 0; col < ROOM_COLS; col++)
        for (int row = 0; row < ROOM_ROWS - 1; row++)
            if (int t = nasty_start_type(map[room * ROOM_SIZE + row * ROOM_COLS + col]))
                draw_nasty_start(col, row, t, room);
    if (room == 51)
        masked_blit(sprites, bmp, 0, 32, 290 - 8, 120 - 20, 16, 16);
    draw_map(LAYER_FRONT);
    if (room == 51)
        rect(bmp, 290 - 9, 120 - 21, 290 + 8, 120 - 4, 15);
}

void put_bmp(RgbPicture &pic, int ox, int oy, int scale)
{
    RGB p[256];
    memcpy(p, pal, sizeof p);
    p[15].r = 63, p[15].g = 63, p[15].b = 0;     // the flashing colour, caught yellow
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++) {
            const RGB &c = p[getpixel(bmp, x, y)];
            for (int j = 0; j < scale; j++)
                for (int i = 0; i < scale; i++)
                    pic.set(ox + x * scale + i, oy + y * scale + j, (uint8_t)(c.r * 255 / 63),
                            (uint8_t)(c.g * 255 / 63), (uint8_t)(c.b * 255 / 63));
        }
}
