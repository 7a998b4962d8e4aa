// The nasties of one room over time, moved by the game's own placement and step, the touch
// test against the player as a table of masks, and what is wrong with a room's nasties.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include <map>
#include <stdint.h>
#include <string>
#include <vector>

static const int ROOM_CELLS = ROOM_COLS * ROOM_ROWS;     // the cells of a room, before its name

// The random state when he comes into a room is whatever the room drawing, the flashing colour
// and the deaths so far left it, and the frame counter's phase is any of 16: every verdict on
// time is taken for each of these beginnings and holds only when it holds for all of them.
struct NastyScenario {
    unsigned seed;      // gwk_srandom's seed at the entry
    int tick;           // the frame counter at the entry (the first frame in the room adds one)
};
static const int NASTY_SCENARIOS = 4;
extern const NastyScenario NASTY_SCENARIO[NASTY_SCENARIOS];

static const int FPS = 70;
static const int LINT_FRAMES = 60 * FPS;     // the lint watches a room for a minute

// One nasty in one frame, after that frame's step: where it is and how it is drawn and tested.
struct NastyAt {
    short x, y;             // NASTA x, y
    signed char dx, dy;     // the step it goes on with
    short sx, sy;           // its square on the sprite sheet
    short nx, ny;           // the square's top left corner on the screen
    short size;             // 16, or 32 for the large sprite
};

// A room's nasties from the moment he comes in: frame t is the t-th frame in the room (the
// first is 0), after that frame's move_nastas.
struct NastyTrack {
    int room = 0, frames = 0, count = 0;
    NASTA start[NASTA_SLOTS];   // as set_nastas placed them
    std::vector<NastyAt> at;    // frame t, slot i at t * count + i
    const NastyAt &get(int t, int i) const { return at[(size_t)t * count + i]; }
};

// Runs room `room` of `map` for `frames` frames from its entry in the game's order: the frame
// counter, the flickering cells' random draws of the back layer, move_nastas, the front
// layer's and the flashing colour's draws. The player is kept out of the nasties' way.
NastyTrack track_nasties(int room, const NastyScenario &s, int frames);

// The touch test of move_nastas as bit masks of the sprite sheet as it is now. The player's
// walk frame in that test is the one of the frame before, which his state does not keep: a
// player position counts as touched when any of his four walk frames of that facing would be
// (the union of their pixels), so a verdict of "safe" never rests on a lucky walk frame.
class TouchMasks {
  public:
    TouchMasks();
    // Whether the nasty touches the player standing with his feet at (x, y) facing `dir`.
    bool touches(const NastyAt &n, int x, int y, int dir);
    // The (x - nx, y - ny) offsets of his feet from the nasty's corner at which it touches him
    // facing `dir` (0 right, 1 left).
    const std::vector<std::pair<int8_t, int8_t>> &offsets(const NastyAt &n, int dir);

  private:
    struct Mask {
        uint32_t rows[32];
    };
    uint16_t player_[2][16];    // per facing, the union of the walk frames, outer ring cleared
    std::map<uint32_t, Mask> nasty_;
    std::map<uint64_t, std::vector<std::pair<int8_t, int8_t>>> offsets_;
    const Mask &mask(const NastyAt &n);
    bool hit(const Mask &m, int size, int ox, int oy, int dir) const;
};

// A finding of the lint of a room's nasties.
struct NastyFinding {
    int room;
    int col, row;           // the nasty's start cell
    bool fault;             // a fault fails the run; the others are notes for the room's author
    std::string what;       // "JOINS LANE", "LOST", "never moves", "threatens nothing"
    std::string detail;
};

// A minute of room `room` in each scenario, nasty by nasty:
//  - JOINS LANE (fault): from some frame to the end of the minute, and for at least the last
//    ten seconds, it moves only within the cells another moving nasty passes through, a lane
//    its own start cell is not in: a marker of that lane caught it.
//  - LOST (fault): seen on the screen, then off it for the whole of the last ten seconds.
//  - never moves (note): no marker beside its start, in a room that has markers.
//  - threatens nothing (note): in no scenario does its square come within 8 pixels of his
//    box while he stands on a cell of `standing` (ROOM_CELLS flags, the floor cell under him).
std::vector<NastyFinding> lint_nasties(int room, const char *standing);
// The finding as its line: a fault's line up to the colon is its stable name.
std::string finding_line(const NastyFinding &f);
