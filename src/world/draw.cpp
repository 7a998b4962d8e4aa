// Room drawing: the shade pattern of the cell positions and the two layer passes of a room.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "world/tile.h"
#include <string.h>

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

// Bit c set for each of the row's 40 cells that is not 0.
static inline uint64_t filled_cells(const unsigned char *r)
{
#ifdef __SSE2__
    __m128i zero = _mm_setzero_si128();
    uint64_t a = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)r), zero));
    uint64_t b = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)(r + 16)), zero));
    uint64_t c = (uint8_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadl_epi64((const __m128i *)(r + 32)), zero));
    return ~(a | b << 16 | c << 32) & ((1ULL << ROOM_COLS) - 1);
#else
    uint64_t m = 0;
    for (int c = 0; c < ROOM_COLS; c++)
        if (r[c])
            m |= 1ULL << c;
    return m;
#endif
}

// Draws the cells of the current room whose layer is `layer` (LAYER_BACK, LAYER_FRONT), column by
// column; the flickering block draws a random number per pixel row in that order. A room
// outside the map has only empty cells.
//
// About a thousand cells a frame: which values this pass draws, and whether each tile is
// opaque in each shade, is worked out once per pass (the sheet's animation changes tiles
// between frames, never during one), and a plain tile is drawn without masked_copy's checks.
void draw_map(int layer)
{
    if (zarno.room < 0 || zarno.room >= ROOM_COUNT)
        return;
    // where each cell value's tile lies in the sheet, and whether it is ever drawn: fixed
    static short tile_x[256], tile_y[256];
    static bool visible[256];
    static bool tables = false;
    if (!tables) {
        for (int v = 1; v < 256; v++) {
            tile_x[v] = (short)(((v - 1) % 40) * 8);
            tile_y[v] = (short)(200 + ((v - 1) / 40) * 8);
            visible[v] = !is_invisible(v);
        }
        tables = true;
    }
    // how each value is drawn in this pass, worked out from the block table at the value's
    // first cell: nothing is kept between passes, so a table written by any hand is drawn as
    // it stands
    enum { UNSEEN, SKIP, COPY, TILE };
    unsigned char how[256];
    memset(how, UNSEEN, sizeof how);
    how[0] = SKIP;
    bool plain = tiles_plain(blocks, bmp);
    int sheet_h = blocks ? blocks->h : 0;
    unsigned char opaque[2][256];   // per shade: 0 not looked at yet, 1 has a 0 pixel, 2 none
    memset(opaque, 0, sizeof opaque);
    const unsigned char *room = &map[zarno.room * ROOM_SIZE];
    // the rows of each column that hold a cell this pass draws, found a row of the room at a time
    uint32_t filled[ROOM_COLS] = {};
    for (int row = 0; row < ROOM_ROWS; row++) {
        const unsigned char *r = room + row * ROOM_COLS;
        uint64_t m = filled_cells(r);
        while (m) {
            int col = __builtin_ctzll(m);
            int v = r[col];
            if (how[v] == UNSEEN) {
                // the layer of cell value v is stored in entry v - 1
                if (block[v - 1].layer != layer || !visible[v])
                    how[v] = SKIP;
                else
                    how[v] = plain && v != 33 && tile_y[v] + 8 <= sheet_h ? TILE : COPY;
            }
            if (how[v] != SKIP)
                filled[col] |= 1u << row;
            m &= m - 1;
        }
    }
    for (int col = 0; col < ROOM_COLS; col++) {
        for (uint32_t rows = filled[col]; rows; rows &= rows - 1) {
            int row = __builtin_ctz(rows);
            int v = room[row * ROOM_COLS + col];
            int sx = tile_x[v], sy = tile_y[v];
            int dx = col * 8, dy = row * 8 - 4;
            int shade = vari[row * ROOM_COLS + col];
            if (v == 33) {
                // each pixel row one pixel to the left or not; a row above the top draws nothing
                for (int k = 0; k < 8; k++) {
                    int s = (int)(gwk_random() % 2);
                    if (plain && dx - s >= 0 && dy + k >= 0)
                        copy8(blocks->line[0] + (sy + k) * SCREEN_W_PX + sx, bmp->line[0] + (dy + k) * SCREEN_W_PX + dx - s);
                    else
                        masked_copy(blocks, bmp, sx, sy + k, dx - s, dy + k, 8, 1);
                }
            } else if (how[v] == TILE && (shade == 0 || shade == SHADE_OFFSET)) {
                unsigned char &o = opaque[shade != 0][v];
                if (o == 0)
                    o = tile_opaque(blocks, sx, sy - shade) ? 2 : 1;
                masked_tile_at(blocks->line[0] + (sy - shade) * SCREEN_W_PX + sx,
                               bmp->line[0] + dy * SCREEN_W_PX + dx, dy < 0 ? -dy : 0, o == 2);
            } else {
                masked_copy(blocks, bmp, sx, sy - shade, dx, dy, 8, 8);
            }
        }
    }
}
