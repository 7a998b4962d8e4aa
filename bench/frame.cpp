// bench_frame: one game frame, logic and drawing into bmp without the present, in the busiest room.
// Usage: bench_frame [FRAMES]           prints the median and spread of the frame time in µs
//        bench_frame --callgrind FRAMES collects instructions for FRAMES frames under callgrind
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

int main(int argc, char **argv)
{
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
