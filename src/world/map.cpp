// The world map: the working copy of the current game and its two read accessors.
// SPDX-License-Identifier: MIT
#include "gwk.h"

unsigned char map[MAP_SIZE];

// Reads outside the map find an empty cell, so probes past the last room stay harmless.
int get_map(int index)
{
    if (index < 0 || index >= MAP_SIZE)
        return 0;
    return map[index];
}

// Column and row are not clamped: column -1 is the last cell of the row above, row 25 the
// room's name, rows above the room read the previous room's record. Nasties at the edges and
// nasties falling in from above steer by those bytes. Only an index outside the whole map is
// refused; it reads as an empty cell, which is never a marker.
int get_block(int col, int row, int room)
{
    long long index = (long long)room * ROOM_SIZE + (long long)row * ROOM_COLS + col;
    if (index < 0 || index >= MAP_SIZE)
        return -1;
    return map[index] - 1;
}
