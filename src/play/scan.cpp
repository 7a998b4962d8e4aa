// Items and deadly blocks, touched pixel by pixel against the player's sprite.
// SPDX-License-Identifier: MIT
#include "gwk.h"

// A point outside a sheet (or a sheet that is missing) counts as transparent.
static int sheet_pixel(BITMAP *sheet, int x, int y)
{
    if (!sheet || x < 0 || y < 0 || x >= sheet->w || y >= sheet->h)
        return 0;
    return getpixel(sheet, x, y);
}

// Whether any drawn pixel of cell (cx, cy) meets a drawn pixel of the sprite at (px, py);
// the tile is read through the cell's shade, so what is tested is what is shown.
static bool touches(int cx, int cy, int v, int px, int py, int fx)
{
    int t = v - 1;
    int tx = 8 * (t % 40), ty = 8 * (t / 40) + 200 - vari[ROOM_COLS * cy + cx];
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            int X = 8 * cx + i, Y = 8 * cy - 4 + j;
            // the sprite's outermost ring of pixels never touches
            if (!(px < X && X < px + 15 && py < Y && Y < py + 15))
                continue;
            if (sheet_pixel(blocks, tx + i, ty + j) != 0
                && sheet_pixel(sprites, fx + X - px, 32 + Y - py) != 0)
                return true;
        }
    return false;
}

// Runs on the position and frame at the start of the frame, before the player moves, so a
// cell touched in one frame is acted on in it. Each item cell gives one item however many
// of its pixels touch.
void zarno_scan(void)
{
    int px = zarno.x - 8, py = zarno.y - 20, fx = zarno_frame_x();
    for (int dc = -2; dc <= 2; dc++)
        for (int dr = -2; dr <= 2; dr++) {
            int cx = zarno.footcol + dc, cy = zarno.bodyrow + dr;
            if (cx < 0 || cx >= ROOM_COLS || cy < 0 || cy >= ROOM_ROWS)
                continue;
            int index = zarno.roombase + ROOM_COLS * cy + cx;
            int v = map[index], k = block[v].kind;
            if (k != KIND_ITEM && k != KIND_DEADLY)
                continue;
            int ox = 8 * cx - px, oy = 8 * cy - 4 - py;
            if (ox <= -8 || ox > 15 || oy <= -8 || oy > 15)
                continue;
            if (!touches(cx, cy, v, px, py, fx))
                continue;
            if (k == KIND_DEADLY) {
                zarno.dead = 1;
            } else {
                map[index] = 0;
                zarno.items++;
                sfx_play(collect, 255, 128, 1000, 0);
            }
        }
}
