// bench_display: the present at the window's scale and the 70 Hz pacing, under a real X display.
// Usage: bench_display present FRAMES   times each present (with the X server's round trip)
//        bench_display pacing SECONDS   plays the replay with the real pacing, times each tick
// Runs from a directory holding gwk.dat; prints key=value lines for bench/run.sh.
// SPDX-License-Identifier: MIT
#include "bench.h"
#include <xalleg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static std::vector<double> present_us, call_us, tick_us;

// Until XSync returns the server has taken the frame: the X11 update is counted whole.
static void timed_present(void)
{
    void (*self)(void) = present_hook;
    present_hook = nullptr;
    double t = now_us();
    present(bmp);
    double t1 = now_us();
    XSync(_xwin.display, False);
    present_us.push_back(now_us() - t);
    call_us.push_back(t1 - t);
    present_hook = self;
}

// The real present under the replay's hook.
static void plain_present(void)
{
    void (*self)(void) = present_hook;
    present_hook = nullptr;
    present(bmp);
    present_hook = self;
}

static void no_wait(void) {}

// The real wait, stamped when it returns: the moment each frame starts.
static void timed_wait(void)
{
    void (*self)(void) = tick_hook;
    tick_hook = nullptr;
    wait_tick();
    ticks_waited--;
    tick_hook = self;
    tick_us.push_back(now_us());
}

// A palette entry changed with no redraw, as the flashes do, until the X server shows it.
static double palette_change_us(int rounds)
{
    std::vector<double> t;
    tick_hook = no_wait;
    for (int i = 0; i < rounds; i++) {
        double t0 = now_us();
        set_pal_color(15, &flash_colours[i % 7]);
        wait_tick();
        XSync(_xwin.display, False);
        t.push_back(now_us() - t0);
    }
    return percentile(t, 50);
}

int main(int argc, char **argv)
{
    if (argc < 3 || (strcmp(argv[1], "present") != 0 && strcmp(argv[1], "pacing") != 0)) {
        fprintf(stderr, "usage: bench_display present FRAMES | pacing SECONDS\n");
        return 2;
    }
    long n = atol(argv[2]);
    if (allegro_init() != 0) {
        fprintf(stderr, "bench_display: no X display\n");
        return 1;
    }
    use_dat_password();
    install_keyboard();
    install_timer();
    // start-up's order: the datafile checked, then loaded from the file the check opened
    if (check_datafile() != 0 || load_resources() != 0)
        return 1;
    busy_room b = busiest_room();
    // the window as the server has it: larger than the screen's image when the server scales it
    XWindowAttributes wa = {};
    XGetWindowAttributes(_xwin.display, _xwin.window, &wa);
    printf("room=%d\nwindow=%dx%d\nimage=%dx%d\nscreen_depth=%d\nimage_bits=%d\nx11_shm=%d\n", b.room, wa.width,
           wa.height, SCREEN_W, SCREEN_H, bitmap_color_depth(screen), _xwin.ximage ? _xwin.ximage->bits_per_pixel : 0,
           _xwin.use_shm);
    if (strcmp(argv[1], "present") == 0) {
        tick_hook = no_wait;
        present_hook = timed_present;
        play_replay(b.room, n, nullptr);
        present_hook = nullptr;
        printf("present_us_median=%.1f\npresent_us_p99=%.1f\npresent_call_us_median=%.1f\n",
               percentile(present_us, 50), percentile(present_us, 99), percentile(call_us, 50));
        printf("palette_change_us_median=%.1f\n", palette_change_us(200));
    } else {
        tick_hook = timed_wait;
        present_hook = plain_present;
        play_replay(b.room, n * 70, nullptr);
        tick_hook = nullptr;
        present_hook = nullptr;
        std::vector<double> gaps;
        for (size_t i = 1; i < tick_us.size(); i++)
            gaps.push_back((tick_us[i] - tick_us[i - 1]) / 1000.0);
        double span = (tick_us.back() - tick_us.front()) / 1e6;
        printf("ticks=%zu\npacing_hz=%.3f\npacing_ms_p99=%.2f\npacing_ms_max=%.2f\n", tick_us.size(),
               (double)(tick_us.size() - 1) / span, percentile(gaps, 99), percentile(gaps, 100));
    }
    return 0;
}
END_OF_MAIN()
