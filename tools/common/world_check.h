// The world checker: every player state reachable from the start, run through the game's own
// movement, exit and scan code, and what it finds wrong with a world.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "nasty_time.h"
#include "world_timed.h"
#include <stdio.h>
#include <string>
#include <vector>


// A place in a room, for the findings.
struct WorldSpot {
    int room;
    int x, y;
};

// A passage between two edges of a room that the nasty-free states have, the nasties block,
// and the route from the start to the items of `rooms` needs.
struct BlockedPassage {
    int room, from, to;
    unsigned seed;
    std::vector<int> rooms;
};

struct WorldReport {
    // per room
    bool reached[ROOM_COUNT] = {};
    int items[ROOM_COUNT] = {};          // item cells in the room
    int items_reached[ROOM_COUNT] = {};  // of them, touched by a surviving trajectory
    int entries[ROOM_COUNT] = {};        // distinct points where the player comes in
    int nasties[ROOM_COUNT] = {};        // nasty start cells
    std::string names[ROOM_COUNT];
    // the cells he stands on alive, by room * ROOM_CELLS + row * ROOM_COLS + col (the floor cell
    // under his feet)
    std::vector<char> standing = std::vector<char>(ROOM_COUNT * ROOM_CELLS, 0);
    // the same for the states of the lock findings below
    std::vector<char> softlock_cells = std::vector<char>(ROOM_COUNT * ROOM_CELLS, 0);
    std::vector<char> trap_cells = std::vector<char>(ROOM_COUNT * ROOM_CELLS, 0);
    std::vector<char> oneway_cells = std::vector<char>(ROOM_COUNT * ROOM_CELLS, 0);
    std::vector<WorldSpot> entry_spots;       // the points where he comes into each room
    bool link[ROOM_COUNT][ROOM_COUNT] = {};   // some way leaves the first room into the second
    // the fewest room-to-room moves from room 51 along the ways the exploration found, -1 for a
    // room it never enters
    int distance[ROOM_COUNT] = {};
    // findings
    int item_total = 0;
    std::vector<int> lost_items;              // map indexes of items nobody can touch
    std::vector<WorldSpot> death_loops;       // entries from which every way dies
    std::vector<WorldSpot> clamps;            // exits off the world's edge
    std::vector<WorldSpot> wraps;             // east/west exits into the next grid row (allowed)
    std::vector<std::string> nasty_faults;    // too many starts, a start in row 24
    std::vector<NastyFinding> nasty_lint;     // the nasties watched for a minute (lint_nasties)
    bool start_on_floor = false;              // the game's start point stands on a floor
    std::vector<WorldSpot> crowded_entries;   // entries a nasty starts next to (a note, not a fault)
    std::vector<WorldSpot> ambushes;          // floor entries where a nasty reaches him within a second
                                              // if he stands still (a note, not a fault)
    // Rooms with live states from which neither a way out of the room nor a death can be
    // reached: only ESC ends the game there (a fault).
    std::vector<int> softlock_rooms;
    // ...from which the room can only be left by dying (a note: a trap should be meant)
    std::vector<int> trap_rooms;
    // ...that can leave the room but never come back to room 51, deaths aside (a note)
    std::vector<int> oneway_rooms;
    // the proof with the nasties moving, per room (empty for a room not checked so)
    std::vector<TimedRoom> timed = std::vector<TimedRoom>(ROOM_COUNT);
    long timed_states = 0;
    std::vector<BlockedPassage> blocked_passages;
    // items taken and survived only from ways in that the route from the start does not reach
    // with the nasties moving, by map index
    std::vector<int> cut_off_items;
    long states = 0;                          // player states explored
    // nothing wrong: 160 items all touched, every room reached, no death loop, clamp or
    // soft-lock, nasty starts within bounds, and a floor under the start
    bool clear(void) const;
};

// Explores the world in `world` (MAP_SIZE bytes) from the game's start, ignoring nasties, with
// the sheets in `blocks` and `sprites`. Leaves `map` and `zarno` changed.
// The rooms `timed` marks (all when null) are also proved with the nasties moving.
WorldReport check_world(const unsigned char *world, const bool *timed = nullptr);

// One line per room and the totals, as the checker prints them.
void print_report(const WorldReport &rep, FILE *out);
// The totals line with the verdict.
void print_total(const WorldReport &rep, FILE *out);
// The lines of the rooms for which `shown[room]` is true: the room lines and their findings.
void print_rooms(const WorldReport &rep, const bool shown[ROOM_COUNT], FILE *out);

// The shape of a room as a level designer counts it.
struct RoomShape {
    int surfaces = 0;       // standing surfaces: a cell with a solid top under an open cell
    int on_grid = 0;        // ...of them on rows 3, 6, ... 21, the rows of the first draft
    int empty = 0;          // cells drawn as nothing, of ROOM_CELLS
    int nasties = 0;        // nasty start cells
    int deadly = 0;         // cells that kill at a touch
    int distance = -1;      // from room 51, as WorldReport::distance
};
RoomShape room_shape(const unsigned char *world, const WorldReport &rep, int room);
// The world's shape after the verdict, per area (grid rows 0-3, 4-6, 7-9) and in all: how
// many standing surfaces lie on rows 3, 6 .. 21, the rooms nearly all on them, the rooms more
// than 70 % empty, the rooms without a nasty, the drawable tiles never used, and how nasties
// and deadly cells rank against the distance from room 51. Figures only, never a fault.
void print_shape(const unsigned char *world, const WorldReport &rep, FILE *out);
// Spearman's rank correlation of two series (ties ranked by their mean), 0 when either is flat.
double rank_correlation(const std::vector<double> &a, const std::vector<double> &b);
// The room's shape as one line ("surfaces 40, 75 % on rows 3, 6 .. 21; 62 % empty; ...").
std::string shape_line(const RoomShape &s);
