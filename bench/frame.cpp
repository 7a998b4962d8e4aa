// bench_frame: one game frame, logic and drawing into bmp without the present, in the busiest room.
// Usage: bench_frame [FRAMES]           prints the median and spread of the frame time in µs
//        bench_frame --callgrind FRAMES collects instructions for FRAMES frames under callgrind
//        bench_frame --ticks SECONDS    only waits for ticks: the machine's own pacing floor
// Runs headless from a directory holding gwk.dat; prints key=value lines for bench/run.sh.
#include "bench.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

int main(int argc, char **argv)
{
    if (argc > 2 && strcmp(argv[1], "--ticks") == 0)
        return ticks_only(atol(argv[2]));
    bool callgrind = argc > 1 && strcmp(argv[1], "--callgrind") == 0;
    long frames = argc > (callgrind ? 2 : 1) ? atol(argv[callgrind ? 2 : 1]) : 20000;
    if (frames < 10)
        frames = 10;
    if (headless_init() != 0 || bench_load_world() != 0)
        return 1;
    tick_hook = no_wait;
    busy_room b = busiest_room();
    printf("room=%d\nroom_nasties=%d\nroom_cells=%d\n", b.room, b.nasties, b.cells);
    if (callgrind) {
        collect_from = 1;
        collect_to = frames + 1;
        present_hook = toggle_at_edges;
        play_replay(b.room, frames + 1, nullptr);
        printf("callgrind_frames=%ld\n", frames);
        return 0;
    }
    // a warm-up game first, so caches and the sheets' animation are as in play
    play_replay(b.room, 500, nullptr);
    std::vector<double> t;
    play_replay(b.room, frames, &t);
    printf("frames=%zu\nframe_us_median=%.2f\nframe_us_p90=%.2f\nframe_us_p99=%.2f\n", t.size(),
           percentile(t, 50), percentile(t, 90), percentile(t, 99));
    return 0;
}
