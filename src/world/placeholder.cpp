// Placeholder world engine: an empty map and no nasties, until the real one lands.
#include "gwk.h"

unsigned char map[MAP_SIZE];
BLOCKDAT block[256];
int blokki = 0;
unsigned char vari[1400];
NASTA nasta[NASTA_SLOTS];
int frame[40];
int mir[40];

int get_map(int index) { return index >= 0 && index < MAP_SIZE ? map[index] : 0; }
int get_block(int col, int row, int room)
{
    int i = room * ROOM_SIZE + row * ROOM_COLS + col;
    // Only the final index is checked, so column -1 in row 1 reads the last cell of row 0; an
    // empty cell gives 0 - 1 = -1, the same as an index outside the map.
    return i >= 0 && i < MAP_SIZE ? map[i] - 1 : -1;
}
void makeblock(int, int, int, int) {}
void init_blockdat(void) {}
void gwk_srandom(unsigned int) {}
long gwk_random(void) { return 0; }
void re_vari(void) {}
void skrollaa(void) {}
void scroll_block(int, int, int, int) {}
void draw_map(int) {}
void init_frames(void) {}
void clear_nastas(void) {}
// 0 tells the caller that no nasty was placed, as when every slot is taken.
int add_nasta(int, int, int) { return 0; }
void set_nastas(void) {}
void move_nastas(void) {}
