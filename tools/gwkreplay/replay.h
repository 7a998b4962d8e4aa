// The replay runner's parts: the input script, the key names, the state summary and random input.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "platform/seams.h"
#include <stdint.h>
#include <stdio.h>
#include <string>
#include <vector>

// Frame t is the t-th retrace wait of the program (1, 2, ...). Keys of frame t are held
// while the program works towards retrace t; presses queued for frame t reach readkey
// from then on; a summary or picture of frame t is taken right after retrace t.
struct KeySpan {
    long first, last;           // frames, both included
    std::vector<int> keys;      // scancodes held
};

struct Press {
    long frame;
    int code;                   // scancode << 8 | character, as readkey gives it
};

enum { EVENT_STATE, EVENT_SNAP, EVENT_HALL };
struct Event {
    long frame;
    int kind;
    std::string label;
};

struct Script {
    std::vector<KeySpan> spans;
    std::vector<Press> presses;
    std::vector<Event> events;
    long last_frame = 0;        // the last frame the script speaks of
};

// Reads the script; on an error prints "file:line: message" and returns false.
bool parse_script(const std::string &path, Script &out);

// The key table: a scancode for a name ("LEFT", "A", "F12"), or 0 when there is none.
int key_by_name(const std::string &name);
// The readkey value a typed character gives (its key's scancode and the character).
int key_for_char(char c);

// One line: frame, room, x, y, lives, items, rooms and hashes of map, nasta and zarno. The map
// hash covers only the rooms the player has been in so far (over all games), each with its
// number: the cells a replay can change or see. An edit of a room it never enters moves nothing.
std::string state_summary(long frame);
// The first records of the hiscore.dat in the program's folder, a line each.
std::string hall_summary(int records);
// The last frame presented, through the palette as shown, as a PNG of the given scale.
bool save_frame_png(const std::string &path, int scale);
void capture_frame(void);       // present_hook: keeps a copy of bmp as it was shown

// Events (with `log`, printed as they happen): pickups, deaths with their cause, rooms entered.
extern long event_deaths, event_pickups;
int rooms_seen(void);                           // rooms the player has been in, over all games
bool room_seen(int room);                       // whether he has been in this one
void events_start(bool log);
void events_tick(long frame);                   // at every retrace
void events_effect(SAMPLE *s, long frame);      // the sound hook; frame: the frame under way

// Random held keys and presses for the soak, from a generator of its own (never the game's).
// Each game is moved at its first frame to a legal spot (found from the map at the start) of
// the next room of a shuffled round of all rooms, its lives topped up, and ended with ESC after
// its share of `length`, so a run plays in every room.
void random_input_start(uint64_t seed, long length);
void random_input_step(long frame);
void random_input_report(FILE *out);            // rooms reached and frames played in each
