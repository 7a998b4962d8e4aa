// bench_frame: one game frame, logic and drawing into bmp without the present, in a room.
// Usage: bench_frame [FRAMES [ROOM]]            the median and spread of the frame time in µs (in
//                                               ROOM, or the room with most nasties and cells)
//        bench_frame --rank FRAMES              every room's median frame, slowest first: the
//                                               busiest rooms, for the callgrind runs to measure
//        bench_frame --callgrind FRAMES [ROOM]  collects instructions for FRAMES frames under callgrind
//        bench_frame --ticks SECONDS            only waits for ticks: the machine's own pacing floor
// Runs headless from a directory holding gwk.dat; prints key=value lines for bench/run.sh.
// SPDX-License-Identifier: MIT
#include "bench.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

static long counted, collect_from, collect_to;

static void no_wait(void) {}

// Collection covers whole frames: from the end of the first present to the end of the last.
static void toggle_at_edges(void)
{
    counted++;
    if (counted == collect_from || counted == collect_to)
        CALLGRIND_TOGGLE_COLLECT;
}

// The 70 Hz wait alone, with nothing drawn or shown: how late this machine wakes a sleeper.
static int ticks_only(long seconds)
{
    std::vector<double> t;
    for (long i = 0; i < seconds * 70; i++) {
        wait_tick();
        t.push_back(now_us());
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < t.size(); i++)
        gaps.push_back((t[i] - t[i - 1]) / 1000.0);
    printf("idle_hz=%.3f\nidle_ms_p99=%.2f\nidle_ms_max=%.2f\n", (double)(t.size() - 1) / ((t.back() - t.front()) / 1e6),
           percentile(gaps, 99), percentile(gaps, 100));
    return 0;
}

// The room's name as the status line shows it.
static std::string room_name(int room)
{
    std::string n;
    const unsigned char *b = &maptmp[room * ROOM_SIZE + NAME_OFFSET];
    for (int i = 0; i < NAME_LEN && b[i] != '_' && b[i] != 0; i++)
        n += (char)b[i];
    return n;
}

static void print_room(int room)
{
    printf("room=%d\nroom_name=%s\n", room, room_name(room).c_str());
}

// Each room played for `frames` frames, the slowest first.
static int rank_rooms(long frames)
{
    std::vector<std::pair<double, int>> r;
    for (int room = 0; room < ROOM_COUNT; room++) {
        std::vector<double> t;
        play_replay(room, frames, &t);
        r.push_back({ percentile(t, 50), room });
    }
    std::sort(r.begin(), r.end(), [](const std::pair<double, int> &a, const std::pair<double, int> &b) {
        return a.first > b.first;
    });
    for (auto &e : r)
        printf("rank=%d %.2f %s\n", e.second, e.first, room_name(e.second).c_str());
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && strcmp(argv[1], "--ticks") == 0)
        return ticks_only(atol(argv[2]));
    bool callgrind = argc > 1 && strcmp(argv[1], "--callgrind") == 0;
    bool rank = argc > 1 && strcmp(argv[1], "--rank") == 0;
    int first = callgrind || rank ? 2 : 1;
    long frames = argc > first ? atol(argv[first]) : 20000;
    if (frames < 10)
        frames = 10;
    if (headless_init() != 0 || bench_load_world() != 0)
        return 1;
    tick_hook = no_wait;
    if (rank)
        return rank_rooms(frames);
    int room;
    if (argc > first + 1) {
        room = atoi(argv[first + 1]);
        if (room < 0 || room >= ROOM_COUNT)
            return 1;
    } else {
        busy_room b = busiest_room();
        room = b.room;
        printf("room_nasties=%d\nroom_cells=%d\n", b.nasties, b.cells);
    }
    print_room(room);
    if (callgrind) {
        collect_from = 1;
        collect_to = frames + 1;
        present_hook = toggle_at_edges;
        play_replay(room, frames + 1, nullptr);
        printf("callgrind_frames=%ld\n", frames);
        return 0;
    }
    // a warm-up game first, so caches and the sheets' animation are as in play
    play_replay(room, 500, nullptr);
    std::vector<double> t;
    play_replay(room, frames, &t);
    printf("frames=%zu\nframe_us_median=%.2f\nframe_us_p90=%.2f\nframe_us_p99=%.2f\n", t.size(),
           percentile(t, 50), percentile(t, 90), percentile(t, 99));
    return 0;
}
