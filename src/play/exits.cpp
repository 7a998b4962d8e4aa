// Leaving the room at a screen edge, the visited rooms and the respawn point.
#include "gwk.h"

// The edges are tested one after the other, so a diagonal exit moves both ways in one frame;
// jump and fall state carries over, and the respawn point is wherever he came in, in mid-air too.
void zarno_exit(void)
{
    int old_room = zarno.room;
    if (zarno.x > 315) {
        zarno.x = 4;
        zarno.respawnx = zarno.x;
        zarno.respawny = zarno.y;
        zarno.room += 1;
    }
    if (zarno.x <= 3) {
        zarno.x = 315;
        zarno.respawnx = zarno.x;
        zarno.respawny = zarno.y;
        zarno.room -= 1;
    }
    if (zarno.y > 198) {
        zarno.y = 17;
        zarno.respawnx = zarno.x;
        zarno.respawny = zarno.y;
        zarno.room += 10;
    }
    if (zarno.y <= 16) {
        zarno.y = 198;
        zarno.respawnx = zarno.x;
        zarno.respawny = zarno.y;
        zarno.room -= 10;
    }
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
