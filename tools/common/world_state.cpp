// The checker's player states: packing, loading and the step of one frame through the game's code.
// SPDX-License-Identifier: MIT
#include "world_state.h"
#include <algorithm>
#include <string.h>

static const int MAX_AIRCOUNT = FATAL_AIRCOUNT + 1;    // a landing above it kills; higher counts change nothing

// A player state packed into 53 bits. Only the fields that change what happens next are kept,
// each reduced to the values that still behave differently:
//   standing, vy and vx are set afresh by the next jump or fall, and every aircount of 4 or
//   more resets on the first frame of a fall; in the air at vy below 2 the same holds, and at
//   full speed aircount only matters up to 41. footleft and footright keep an old cell only
//   where the probe does not refresh them (the room's first and last column); airanim only
//   moves the drawn frame.
// bits: room 7 | x 9 | y 8 | dir 1 | airborne 1 | aircount+3 6 | vy+2 3 | vx+1 2 | footleft 8 | footright 8
uint64_t pack(const ZARNO &z)
{
    int air = z.airborne ? 1 : 0;
    int vy = air ? z.vy : 0, vx = air ? z.vx : 0;
    int ac = z.aircount;
    if (!air || vy < 2)
        ac = std::min(ac, 4);
    else
        ac = std::min(ac, MAX_AIRCOUNT);
    int fl = z.x / 8 > 0 ? 0 : z.footleft;
    int fr = z.x / 8 < ROOM_COLS - 1 ? 0 : z.footright;
    uint64_t k = (uint64_t)z.room;
    k = k << 9 | (uint64_t)(z.x & 511);
    k = k << 8 | (uint64_t)(z.y & 255);
    k = k << 1 | (uint64_t)(z.dir == DIR_LEFT);
    k = k << 1 | (uint64_t)air;
    k = k << 6 | (uint64_t)(ac + 3);
    k = k << 3 | (uint64_t)(vy + 2);
    k = k << 2 | (uint64_t)(vx + 1);
    k = k << 8 | (uint64_t)(fl & 255);
    k = k << 8 | (uint64_t)(fr & 255);
    return k;
}

void unpack(uint64_t k, ZARNO &z)
{
    z.footright = (int)(k & 255);
    k >>= 8;
    z.footleft = (int)(k & 255);
    k >>= 8;
    z.vx = (int)(k & 3) - 1;
    k >>= 2;
    z.vy = (int)(k & 7) - 2;
    k >>= 3;
    z.aircount = (int)(k & 63) - 3;
    k >>= 6;
    z.airborne = (int)(k & 1);
    k >>= 1;
    z.dir = (k & 1) ? DIR_LEFT : DIR_RIGHT;
    k >>= 1;
    z.y = (int)(k & 255);
    k >>= 8;
    z.x = (int)(k & 511);
    k >>= 9;
    z.room = (int)k;
    z.airanim = 0;
    z.dead = 0;
    z.walkframe = 0;
}

// The checker's own player record: the fields the game code reads besides the state.
void load(uint64_t k)
{
    unpack(k, zarno);
    zarno.lives = 8;
    zarno.items = 0;
    zarno.respawnx = zarno.x;
    zarno.respawny = zarno.y;
    for (int &v : zarno.visited)
        v = 1;
}

void set_controls(int input)
{
    key[KEY_RIGHT] = (input & 1) ? 1 : 0;
    key[KEY_LEFT] = (input & 2) ? 1 : 0;
    key[KEY_UP] = (input & 4) ? 1 : 0;
}

// The world as given: the scan empties the item cells it collects, the checker puts them back.
const unsigned char *g_world;

// The game's scan of the state now in zarno, probed; false when it kills. `touched` gets the
// item cells it collected.
bool scan_here(std::vector<int> *touched)
{
    zarno.items = 0;
    zarno.dead = 0;
    zarno_scan();
    if (zarno.items > 0) {
        // the scan empties what it collects: note the cells it changed and restore the room
        unsigned char *room = map + zarno.roombase;
        const unsigned char *given = g_world + zarno.roombase;
        if (touched && !zarno.dead)
            for (int i = 0; i < ROOM_CELLS; i++)
                if (room[i] != given[i])
                    touched->push_back(zarno.roombase + i);
        memcpy(room, given, ROOM_CELLS);
    }
    return !zarno.dead;
}

// The states one frame on from the state now in zarno, probed and scanned: one for each
// combination of left, right and jump that does not kill, through the game's movement and exits.
// `died` tells whether some combination kills.
void frame_steps(std::vector<Step> &out, bool *died)
{
    out.clear();
    if (died)
        *died = false;
    ZARNO base = zarno;
    // in the air, away from slopes, the controls change nothing unless he lands in this frame
    bool air_only = base.airborne && block[base.foot].ramp == RAMP_NONE && block[base.footup].ramp == RAMP_NONE;
    for (int input = 0; input < 8; input++) {
        zarno = base;
        set_controls(input);
        zarno_move();
        int x = zarno.x, y = zarno.y, room = zarno.room;
        int dr = (x > 315) - (x <= 3), dd = (y > 198) - (y <= 16);
        zarno_exit();
        if (zarno.dead) {
            if (died)
                *died = true;
            if (input == 0 && air_only)
                return;
            continue;
        }
        Step s;
        s.state = pack(zarno);
        s.exited = dr != 0 || dd != 0;
        s.dr = dr;
        s.dd = dd;
        int target = room + dr + 10 * dd;
        s.clamped = s.exited && (target < 0 || target >= ROOM_COUNT);
        s.wrapped = dr != 0 && (room + dr) / 10 != room / 10 && !s.clamped;
        out.push_back(s);
        if (input == 0 && air_only && zarno.airborne)
            return;
    }
}

