// The player record: its reset at the start of a game and the probe of the cells around him.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <string.h>

ZARNO zarno;

void init_zarno(void)
{
    memset(&zarno, 0, sizeof zarno);
    zarno.x = 290;
    zarno.y = 120;
    zarno.lives = 8;
    zarno.dir = DIR_RIGHT;
    zarno.respawnx = 290;
    zarno.respawny = 120;
    zarno.room = 51;
}

// The cell value at (col, row) of the current room.
static int cell(int col, int row)
{
    return get_map(zarno.roombase + ROOM_COLS * row + col);
}

// Recomputes the walk frame and the probe cells from the position at the start of the frame;
// every test of this frame's movement uses these, not the position as it changes.
void zarno_probe(void)
{
    zarno.roombase = ROOM_SIZE * zarno.room;
    zarno.xoff = zarno.x % 8;
    // four frames per 8 pixels, so the animation follows the position, not the time
    zarno.walkframe = zarno.xoff / 2 + 1;
    if (zarno.dir != 1)
        zarno.walkframe = 4 - zarno.walkframe;
    if (zarno.walkframe > 3)
        zarno.walkframe = 0;

    zarno.footcol = zarno.x / 8;
    zarno.footrow = zarno.y / 8;
    zarno.rightcol = (zarno.x + 4) / 8;
    zarno.bodyrow = (zarno.y - 4) / 8;
    zarno.leftcol = (zarno.x - 4) / 8;
    zarno.headrow = (zarno.y - 19) / 8;

    zarno.headidx = zarno.roombase + ROOM_COLS * zarno.headrow + zarno.footcol;
    zarno.rightidx = zarno.roombase + ROOM_COLS * zarno.bodyrow + zarno.rightcol;
    zarno.leftidx = zarno.roombase + ROOM_COLS * zarno.bodyrow + zarno.leftcol;

    zarno.foot = cell(zarno.footcol, zarno.footrow);
    // a neighbour outside the room is not read: the probe keeps its last value,
    // so at the left and right edges the ramp catch sees the cell of an earlier frame
    if (zarno.footrow > 0)
        zarno.footup = cell(zarno.footcol, zarno.footrow - 1);
    if (zarno.footcol > 0)
        zarno.footleft = cell(zarno.footcol - 1, zarno.footrow);
    if (zarno.footcol < ROOM_COLS - 1)
        zarno.footright = cell(zarno.footcol + 1, zarno.footrow);
}

// The player's sprite frame: facing right 0..3 at x 0..48, facing left at x 64..112.
int zarno_frame_x(void)
{
    return (zarno.dir + zarno.walkframe - 1) * 16;
}

void draw_zarno(void)
{
    masked_copy(sprites, bmp, zarno_frame_x(), 32, zarno.x - 8, zarno.y - 20, 16, 16);
}
