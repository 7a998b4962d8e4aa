// One frame of the player's own motion: air, conveyors, controls, ramps, walls, walking, jumping, falling.
// SPDX-License-Identifier: MIT
#include "gwk.h"

// A wall stops the side and head probes; every other passable value lets the player through.
static bool wall(int index)
{
    return block[get_map(index)].passable == PASS_WALL;
}

// Air motion: the arc comes from vy stepping down every fifth frame, not from a table.
static void move_air(void)
{
    zarno.y += zarno.vy;
    if (zarno.vy <= 1) {
        zarno.aircount++;
        if (zarno.aircount > 4) {
            zarno.aircount = 0;
            zarno.vy++;
        }
    }
    if (zarno.vx < 0 && !wall(zarno.leftidx))
        zarno.x += zarno.vx;
    if (zarno.vx > 0 && !wall(zarno.rightidx))
        zarno.x += zarno.vx;
    if (zarno.vx != 0) {
        zarno.airanim++;
        if (zarno.airanim > 2) {
            zarno.airanim = 0;
            zarno.walkframe++;
            if (zarno.walkframe > 3)
                zarno.walkframe = 0;
        }
    }
    // at full speed aircount measures the drop: sideways drift ends, and a long one kills on landing
    if (zarno.vy == 2) {
        zarno.aircount++;
        if (zarno.aircount == 15)
            zarno.vx = 0;
    }
    if (block[zarno.foot].background == BACK_FLOOR && zarno.vy > 0) {
        zarno.airborne = 0;
        zarno.y = 8 * zarno.footrow;
        zarno_muck();
    }
    if (block[zarno.footup].ramp != RAMP_NONE
        && (block[zarno.footleft].ramp != RAMP_NONE || block[zarno.footright].ramp != RAMP_NONE)
        && zarno.vy > 0) {
        zarno.airborne = 0;
        zarno.y = 8 * zarno.footrow - 1;
        zarno_muck();
    }
    if (wall(zarno.headidx) && zarno.vy < 0)
        zarno.vy = 2;
}

static void read_controls(void)
{
    zarno.right = key[KEY_RIGHT] != 0;
    zarno.left = key[KEY_LEFT] != 0;
    zarno.jump = key[KEY_UP] != 0 || key[KEY_LCONTROL] != 0 || key[KEY_RCONTROL] != 0
                 || key[KEY_LSHIFT] != 0 || key[KEY_RSHIFT] != 0;
    if (joystik == 1) {
        poll_pad();
        if (pad_button(0) || pad_button(1))
            zarno.jump = 1;
        if (pad_left())
            zarno.left = 1;
        if (pad_right())
            zarno.right = 1;
    }
}

// On a slope the controls move him diagonally and turn him in the same frame: ramp 2 rises to
// the right, ramp 1 to the left.
static void walk_ramp(void)
{
    int ramp = block[zarno.foot].ramp;
    if (ramp != RAMP_UP_LEFT && ramp != RAMP_UP_RIGHT)
        return;
    int rise = ramp == RAMP_UP_RIGHT ? -1 : 1;   // the step in y of a pixel to the right
    if (zarno.right) {
        zarno.dir = DIR_RIGHT;
        zarno.x++;
        zarno.y += rise;
    }
    if (zarno.left) {
        zarno.dir = DIR_LEFT;
        zarno.x--;
        zarno.y -= rise;
    }
}

// Turning costs a frame: the press that turns him does not move him.
static void walk(void)
{
    if (zarno.right) {
        if (zarno.dir == DIR_RIGHT)
            zarno.x++;
        else
            zarno.dir = DIR_RIGHT;
    }
    if (zarno.left) {
        if (zarno.dir == DIR_LEFT)
            zarno.x--;
        else
            zarno.dir = DIR_LEFT;
    }
}

void zarno_move(void)
{
    if (zarno.airborne)
        move_air();

    if (block[zarno.foot].kind == KIND_CONVEYOR_RIGHT)
        zarno.x++;
    if (block[zarno.foot].kind == KIND_CONVEYOR_LEFT)
        zarno.x--;

    read_controls();
    walk_ramp();

    // a player who landed in this frame may walk and jump in it
    if (!zarno.airborne) {
        // pushed back one pixel, walked forward one: he stays at x = 8c - 4 against a wall at c
        if (wall(zarno.rightidx))
            zarno.x--;
        if (wall(zarno.leftidx))
            zarno.x++;
    }
    if (!zarno.airborne && block[zarno.foot].ramp == RAMP_NONE)
        walk();
    if (!zarno.airborne && zarno.jump)
        zarno_jump();
    // background 1 starts a fall; other non-zero values (the hover block) neither start nor end one
    if (block[zarno.foot].background == BACK_AIR && !zarno.airborne) {
        zarno.airborne = 1;
        zarno.vy = 1;
        zarno.vx = 0;
    }
}

void zarno_jump(void)
{
    // set even when the jump is refused, so a fall that starts next keeps it
    zarno.aircount = -3;
    if (wall(zarno.headidx))
        return;
    zarno.vx = 0;
    zarno.y--;
    if (zarno.right) {
        zarno.dir = DIR_RIGHT;
        zarno.vx = 1;
    }
    if (zarno.left) {
        zarno.dir = DIR_LEFT;
        zarno.vx = -1;
    }
    zarno.airborne = 1;
    zarno.vy = -2;
}

// Settles the player after a landing, which kills after a long fall (fatal_landing).
void zarno_muck(void)
{
    if (fatal_landing(zarno.aircount, zarno.foot))
        zarno.dead = 1;
    zarno.xoff = zarno.x % 8;
    if (block[zarno.foot].ramp == RAMP_UP_RIGHT)
        zarno.y += 7 - zarno.xoff;
    if (block[zarno.foot].ramp == RAMP_UP_LEFT)
        zarno.y += zarno.xoff;
}
