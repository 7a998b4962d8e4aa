// The world checker: every player state reachable from the start, run through the game's own
// movement, exit and scan code, and what it finds wrong with a world.
#pragma once
#include "gwk.h"
#include <string>
#include <vector>

// A place in a room, for the findings.
struct WorldSpot {
    int room;
    int x, y;
};

struct WorldReport {
    // per room
    bool reached[ROOM_COUNT] = {};
    int items[ROOM_COUNT] = {};          // item cells in the room
    int items_reached[ROOM_COUNT] = {};  // of them, touched by a surviving trajectory
    int entries[ROOM_COUNT] = {};        // distinct points where the player comes in
    int nasties[ROOM_COUNT] = {};        // nasty start cells
    std::string names[ROOM_COUNT];
    // findings
    int item_total = 0;
    std::vector<int> lost_items;              // map indexes of items nobody can touch
    std::vector<WorldSpot> death_loops;       // entries from which every way dies
    std::vector<WorldSpot> clamps;            // exits off the world's edge
    std::vector<WorldSpot> wraps;             // east/west exits into the next grid row (allowed)
    std::vector<std::string> nasty_faults;    // too many starts, a start in row 24
    bool start_on_floor = false;              // the game's start point stands on a floor
    std::vector<WorldSpot> crowded_entries;   // entries a nasty starts next to (a note, not a fault)
    std::vector<WorldSpot> ambushes;          // floor entries where a nasty reaches him within a second
                                              // if he stands still (a note, not a fault)
    long states = 0;                          // player states explored
    // nothing wrong: 160 items all touched, every room reached, no death loop or clamp, nasty
    // starts within bounds, and a floor under the start
    bool clear(void) const;
};

// Explores the world in `world` (MAP_SIZE bytes) from the game's start, ignoring nasties, with
// the sheets in `blocks` and `sprites`. Leaves `map` and `zarno` changed.
WorldReport check_world(const unsigned char *world);

// One line per room and the totals, as the checker prints them.
void print_report(const WorldReport &rep, FILE *out);
