// gwkreplay: runs the real program headless from the title menu on, fed by an input script or by random keys.
//
//   gwkreplay [--dat FILE] [--dir DIR] [--frames DIR] [--every N] [--events] SCRIPT
//   gwkreplay [--dat FILE] [--dir DIR] --random SEED --length FRAMES
//
// The program runs in DIR (default: a fresh temporary folder, removed afterwards) with
// gwk.dat linked in, so its hiscore.dat and snapshot.bmp stay there. There is no pacing:
// each retrace wait is one step of the script. The clock is the frame count (70 a second),
// so a replay gives the same results every time.
// SPDX-License-Identifier: MIT
#include "replay.h"
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <string>

#define FINISH_FRAMES 100000     // after the script: frames allowed for driving the program to its end
#define EPOCH 1000000000L

static Script script;
static size_t next_span = 0, next_press = 0, next_event = 0;
static std::string frames_dir;
static long every = 0;
static bool random_mode = false;
static long random_length = 0;
static long input_end = 0;          // the last frame of scripted or random input

static long replay_seconds(void)
{
    return EPOCH + ticks_waited / 70;
}

static void on_effect(SAMPLE *s, int)
{
    events_effect(s, ticks_waited + 1);
}

static void set_keys(const std::vector<int> &keys)
{
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    for (int k : keys)
        key[k] = -1;
}

static void write_snap(const std::string &name)
{
    if (frames_dir.empty())
        return;
    std::string path = frames_dir + "/" + name + ".png";
    if (!save_frame_png(path, 1))
        fprintf(stderr, "gwkreplay: cannot write %s\n", path.c_str());
}

// After the script: ESC and X held in turn and Enter pressed end every screen and then the menu.
static void finish_step(long t)
{
    static const std::vector<int> esc = { KEY_ESC }, x = { KEY_X };
    set_keys(t % 2 ? esc : x);
    if (!keypressed())
        simulate_keypress(KEY_ENTER << 8 | 13);
    if (t > input_end + FINISH_FRAMES) {
        printf("gwkreplay: the program did not end within %d frames after the script\n", FINISH_FRAMES);
        fflush(stdout);
        _exit(2);
    }
}

// Frame t has just been shown: its summaries and pictures, then the keys and presses of frame t + 1.
static void script_step(long t)
{
    while (next_event < script.events.size() && script.events[next_event].frame <= t) {
        const Event &e = script.events[next_event++];
        if (e.kind == EVENT_STATE)
            printf("%s%s%s\n", state_summary(t).c_str(), e.label.empty() ? "" : " ", e.label.c_str());
        else if (e.kind == EVENT_HALL)
            printf("%s\n", hall_summary(atoi(e.label.c_str())).c_str());
        else
            write_snap(e.label);
    }
    if (every > 0 && t % every == 0) {
        printf("%s\n", state_summary(t).c_str());
        char name[32];
        snprintf(name, sizeof name, "f%06ld", t);
        write_snap(name);
    }
    while (next_span < script.spans.size() && script.spans[next_span].last < t + 1)
        next_span++;
    if (next_span < script.spans.size() && script.spans[next_span].first <= t + 1)
        set_keys(script.spans[next_span].keys);
    else
        set_keys({});
    while (next_press < script.presses.size() && script.presses[next_press].frame <= t)
        simulate_keypress(script.presses[next_press++].code);
}

static void on_tick(void)
{
    long t = ticks_waited;
    events_tick(t);
    if (random_mode) {
        if (t >= random_length)
            finish_step(t);
        else
            random_input_step(t);
        return;
    }
    if (t <= script.last_frame)
        script_step(t);
    else
        finish_step(t);
}

static int usage(void)
{
    fprintf(stderr,
            "usage: gwkreplay [--dat FILE] [--dir DIR] [--frames DIR] [--every N] [--events] SCRIPT\n"
            "       gwkreplay [--dat FILE] [--dir DIR] --random SEED --length FRAMES\n");
    return 2;
}

static std::string absolute(const std::string &path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// The program's folder: its own gwk.dat link, and whatever the game writes.
static bool enter_dir(const std::string &dat, std::string &dir, bool &temporary)
{
    if (dir.empty()) {
        char tmpl[] = "/tmp/gwkreplay.XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        dir = tmpl;
        temporary = true;
    }
    std::string link = dir + "/" DATAFILE_NAME;
    if (absolute(link) != dat) {
        unlink(link.c_str());
        if (symlink(dat.c_str(), link.c_str()) != 0)
            return false;
    }
    return chdir(dir.c_str()) == 0;
}

static void remove_dir(const std::string &dir)
{
    for (const char *name : { DATAFILE_NAME, "hiscore.dat", "hiscore.dat.lock", "snapshot.bmp", "sound.cfg" })
        unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

int main(int argc, char **argv)
{
    std::string dat = DATAFILE_NAME, dir, script_path;
    uint64_t seed = 0;
    bool events = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--dat" && more)
            dat = argv[++i];
        else if (a == "--dir" && more)
            dir = argv[++i];
        else if (a == "--frames" && more)
            frames_dir = absolute(argv[++i]);
        else if (a == "--events")
            events = true;
        else if (a == "--every" && more)
            every = atol(argv[++i]);
        else if (a == "--random" && more) {
            random_mode = true;
            seed = strtoull(argv[++i], nullptr, 10);
        } else if (a == "--length" && more)
            random_length = atol(argv[++i]);
        else if (a[0] != '-' && script_path.empty())
            script_path = a;
        else
            return usage();
    }
    if (random_mode ? random_length <= 0 : script_path.empty())
        return usage();
    if (!random_mode && !parse_script(script_path, script))
        return 2;
    std::string dat_abs = absolute(dat);
    if (dat_abs.empty()) {
        fprintf(stderr, "gwkreplay: %s not found\n", dat.c_str());
        return 2;
    }
    bool temporary = false;
    if (!enter_dir(dat_abs, dir, temporary)) {
        fprintf(stderr, "gwkreplay: cannot prepare the folder %s\n", dir.c_str());
        return 2;
    }
    if (headless_init() != 0) {
        fprintf(stderr, "gwkreplay: cannot start Allegro headless\n");
        return 2;
    }
    use_dat_password();
    if (load_resources_headless() != 0)
        return 1;
    seconds_hook = replay_seconds;
    sfx_hook = on_effect;
    events_start(events);
    present_hook = capture_frame;
    tick_hook = on_tick;
    ticks_waited = 0;
    input_end = random_mode ? random_length : script.last_frame;
    if (random_mode)
        random_input_start(seed, random_length);
    else
        script_step(0);
    clock_t started = clock();
    title_menu();
    double cpu = (double)(clock() - started) / CLOCKS_PER_SEC;
    if (random_mode)
        printf("soak seed %llu: %ld frames in %.1f s of CPU (%.0f frames/s), %ld deaths, %ld items picked up, %d rooms seen\n%s\n",
               (unsigned long long)seed, ticks_waited, cpu, cpu > 0 ? ticks_waited / cpu : 0.0, event_deaths, event_pickups,
               rooms_seen(),
               state_summary(ticks_waited).c_str());
    if (random_mode)
        random_input_report(stdout);
    if (!random_mode)
        printf("exit frame %ld\n", ticks_waited);
    unload_resources();
    if (temporary)
        remove_dir(dir);
    return 0;
}
