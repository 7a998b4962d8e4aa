// Benchmark support: the real datafile without a window, the busiest room, a fixed replay, timing.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "platform/seams.h"
#include <vector>

// Sheets, palette and world from gwk.dat in the current directory, as start-up leaves them;
// 0, or -1 after printing what is missing.
int bench_load_world(void);

// The room that costs most to play: most nasties placed, then most cells drawn.
struct busy_room {
    int room, nasties, cells;
};
busy_room busiest_room(void);

// Plays `frames` frames of the fixed replay in `room` with game() itself: the player is put on
// the room's floor after the first frame and again whenever he leaves it, lives never run out,
// and ESC ends the game after the last frame. The time of every frame played in the room, from
// the end of one present to the start of the next, goes into `frame_us` when it is given; the
// present and the wait for the tick are left to the caller's hooks.
void play_replay(int room, long frames, std::vector<double> *frame_us);

double now_us(void);
double percentile(std::vector<double> v, double p);   // p in 0..100, nearest rank
