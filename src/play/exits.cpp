// Leaving the room at a screen edge, the visited rooms and the respawn point.
// SPDX-License-Identifier: MIT
#include "gwk.h"

#define ROOMS_ACROSS 10   // the world grid: the room below is 10 on

// Into the neighbouring room `step` away, at (x, y), which is where he starts again after a death.
static void enter(int x, int y, int step)
{
    zarno.x = x;
    zarno.y = y;
    zarno.respawnx = x;
    zarno.respawny = y;
    zarno.room += step;
}

// The edges are tested one after the other, so a diagonal exit moves both ways in one frame;
// jump and fall state carries over, and the respawn point is wherever he came in, in mid-air too.
void zarno_exit(void)
{
    int old_room = zarno.room;
    if (zarno.x > 315)
        enter(4, zarno.y, 1);
    if (zarno.x <= 3)
        enter(315, zarno.y, -1);
    if (zarno.y > 198)
        enter(zarno.x, 17, ROOMS_ACROSS);
    if (zarno.y <= 16)
        enter(zarno.x, 198, -ROOMS_ACROSS);
    // at the world's edges he comes back into the same room (or its corner) from the other side
    if (zarno.room < 0)
        zarno.room = 0;
    if (zarno.room > ROOM_COUNT - 1)
        zarno.room = ROOM_COUNT - 1;
    if (zarno.visited[zarno.room] == 0) {
        zarno.visited[zarno.room] = 1;
        zarno.rooms++;
    }
    if (zarno.room != old_room)
        set_nastas();
}
