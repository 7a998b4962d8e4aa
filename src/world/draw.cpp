// Room drawing: the shade pattern of the cell positions and the two layer passes of a room.
#include "gwk.h"

unsigned char vari[1400];

#define SHADE_OFFSET 32

// The same pattern in every room and every game: the generator is seeded here, and every
// later random draw of the game continues from where this leaves it.
void re_vari(void)
{
    gwk_srandom(42);
    for (int i = 0; i < 1400; i++) {
        vari[i] = 0;
        if (gwk_random() % 100 <= 50)
            vari[i] = SHADE_OFFSET;
    }
}

// Nasty start and marker cells only steer and place nasties: they are never drawn.
bool is_invisible(int v)
{
    return (v >= 17 && v <= 30) || (v >= 50 && v <= 63) || (v >= 100 && v <= 107) ||
           (v >= 134 && v <= 141);
}

// Draws the cells of the current room whose layer is `layer` (LAYER_BACK, LAYER_FRONT), column by
// column; the flickering block draws a random number per pixel row in that order. A room
// outside the map has only empty cells.
void draw_map(int layer)
{
    if (zarno.room < 0 || zarno.room >= ROOM_COUNT)
        return;
    const unsigned char *room = &map[zarno.room * ROOM_SIZE];
    for (int col = 0; col < ROOM_COLS; col++) {
        for (int row = 0; row < ROOM_ROWS; row++) {
            int v = room[row * ROOM_COLS + col];
            if (v == 0)
                continue;
            int t = v - 1;
            // the layer of cell value v is stored in entry v - 1
            if (block[t].layer != layer)
                continue;
            if (is_invisible(v))
                continue;
            int sx = (t % 40) * 8, sy = 200 + (t / 40) * 8;
            int dx = col * 8, dy = row * 8 - 4;
            if (v == 33) {
                for (int k = 0; k < 8; k++) {
                    int s = (int)(gwk_random() % 2);
                    masked_copy(blocks, bmp, sx, sy + k, dx - s, dy + k, 8, 1);
                }
            } else {
                masked_copy(blocks, bmp, sx, sy - vari[row * ROOM_COLS + col], dx, dy, 8, 8);
            }
        }
    }
}
