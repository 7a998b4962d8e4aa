// The proof with the nasties moving: per room, every player state reachable from the room's
// entries and respawn points, paired with the frames since he came in, under the nasties as
// the game moves them.
// SPDX-License-Identifier: MIT
#pragma once
#include "nasty_time.h"
#include <stdint.h>
#include <stdio.h>
#include <vector>

static const int TIME_HORIZON = 2048;         // frames from the entry the proof looks at, 29 s
static const int MIN_WINDOW = 6;              // consecutive start frames a person can hit, 85 ms
static const int WIDE_WINDOW = 24;            // a window of a third of a second or more is no concern
static const int DO_NOTHING_FRAMES = FPS;     // standing still at an entry must not die sooner

// The edges of a room, and the game's start as a way in of its own.
enum { EDGE_NORTH, EDGE_EAST, EDGE_SOUTH, EDGE_WEST, EDGE_START, EDGES };
const char *edge_name(int edge);

struct TimedItem {
    int col, row;
    // the best route's window in frames (the narrowest run of good start frames along it), the
    // least over the scenarios; 0 when no input from any entry takes it and leaves alive
    int window;
    int window_more;        // the window is at least `window` and below this (0: no bound found)
    unsigned seed;          // the scenario of the least
    unsigned from = 0;      // bit e: taken and survived from the ways in across edge e, in every scenario
};
struct TimedEntry {
    int x, y;
    bool respawn;           // the respawn point there (else every way in there dies)
    int frame;              // he dies doing nothing this many frames in
    unsigned seed;
};
struct TimedPassage {
    int from, to;           // edges
    bool free_way;          // the nasty-free states connect them
    bool timed;             // some input connects them with the nasties moving, in every scenario
    unsigned seed;          // a scenario where it does not
};
struct TimedRoom {
    long states = 0;
    std::vector<TimedItem> items;
    std::vector<TimedEntry> unfair;
    std::vector<TimedPassage> passages;
    void write(FILE *f) const;
    bool read(FILE *f);
};

// Room `room` of `map` (the checker's world loaded and prepared) from the entry states given,
// each also as the respawn point the game makes of it, and from the game's start in room 51.
TimedRoom check_room_timed(int room, const std::vector<uint64_t> &entries);

// The rooms of `wanted` (all when null), side by side in forked workers, one per core the
// process may use.
std::vector<TimedRoom> check_rooms_timed(const std::vector<std::vector<uint64_t>> &entries, const bool *wanted);
