// The story of a replay as it happens: items picked up, deaths with their cause, rooms entered.
// SPDX-License-Identifier: MIT
#include "replay.h"
#include <stdio.h>
#include <string.h>

static bool logging = false;
static bool quiet = false;          // while the death cause is worked out, effects are not events
static ZARNO frame_start;           // the player as the frame that is under way began
static int last_room = -1;
static unsigned char map_copy[MAP_SIZE];
long event_deaths = 0, event_pickups = 0;
static bool seen[ROOM_COUNT];

bool room_seen(int room)
{
    return room >= 0 && room < ROOM_COUNT && seen[room];
}

int rooms_seen(void)
{
    int n = 0;
    for (bool b : seen)
        n += b;
    return n;
}

void events_start(bool log)
{
    logging = log;
}

// Called at every retrace: the player as the next frame will find him.
void events_tick(long frame)
{
    frame_start = zarno;
    if (zarno.rooms > 0 && zarno.room >= 0 && zarno.room < ROOM_COUNT)
        seen[zarno.room] = true;
    if (logging && zarno.room != last_room && last_room >= 0)
        printf("frame %ld enter room %d x %d y %d\n", frame, zarno.room, zarno.x, zarno.y);
    last_room = zarno.room;
}

// Which of the frame's steps set the kill flag: a fatal landing (fatal_landing) leaves its fall
// counter on a standing player; a deadly block is found by the game's own scan run again
// on the frame's starting position; what is neither was a nasty.
static const char *death_cause(void)
{
    bool fall = zarno.airborne == 0 && fatal_landing(zarno.aircount, zarno.foot);
    ZARNO now = zarno;
    memcpy(map_copy, map, MAP_SIZE);
    zarno = frame_start;
    zarno.dead = 0;
    quiet = true;
    zarno_probe();
    zarno_scan();
    quiet = false;
    bool deadly = zarno.dead != 0;
    zarno = now;
    memcpy(map, map_copy, MAP_SIZE);
    if (fall && deadly)
        return "fall+block";
    return fall ? "fall" : deadly ? "block" : "nasty";
}

// The sound hook: each effect the game starts is an event.
void events_effect(SAMPLE *s, long frame)
{
    if (quiet || !s)
        return;
    if (s == collect) {
        event_pickups++;
        if (logging)
            printf("frame %ld pickup room %d x %d y %d items %d\n", frame, zarno.room, zarno.x, zarno.y, zarno.items);
    } else if (s == die) {
        event_deaths++;
        if (logging)
            printf("frame %ld death room %d x %d y %d lives %d cause %s\n", frame, zarno.room, zarno.x, zarno.y,
                   zarno.lives, death_cause());
    }
}
