// Benchmark support: the real datafile without a window, the busiest room, a fixed replay, timing.
// SPDX-License-Identifier: MIT
#include "bench.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <time.h>

// The real sheets, palette and map, loaded as start-up loads them.
int bench_load_world(void)
{
    use_dat_password();
    if (!bmp)
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    // A second call finds `sprites` set and skips the load, so calling again costs nothing.
    if (!sprites && load_pictures() != 0) {
        fprintf(stderr, "bench: %s cannot be loaded\n", DATAFILE_NAME);
        return -1;
    }
    return 0;
}

busy_room busiest_room(void)
{
    // The counts start at -1 so that room 0 replaces this entry even when it holds nothing.
    busy_room best = { 51, -1, -1 };
    for (int r = 0; r < ROOM_COUNT; r++) {
        const unsigned char *room = &maptmp[r * ROOM_SIZE];
        int nasties = 0, cells = 0;
        for (int i = 0; i < ROOM_COLS * ROOM_ROWS; i++) {
            int v = room[i];
            // The bottom row is left out of the nasties but still counts towards the cells drawn.
            if (i < ROOM_COLS * (ROOM_ROWS - 1) && nasty_start_type(v) != 0)
                nasties++;
            if (v != 0 && !is_invisible(v))
                cells++;
        }
        // Rooms above the slot limit tie at NASTA_SLOTS, and the cell count then decides between
        // them.
        nasties = std::min(nasties, NASTA_SLOTS);
        if (nasties > best.nasties || (nasties == best.nasties && cells > best.cells))
            best = { r, nasties, cells };
    }
    return best;
}

// A floor near the middle of the room: a solid cell with three cells of air above it.
static void floor_spot(int room, int *x, int *y)
{
    const unsigned char *m = &maptmp[room * ROOM_SIZE];
    for (int d = 0; d < ROOM_COLS; d++) {
        // Columns fan out from the middle: d = 0, 1, 2, 3, 4 gives offsets 0, -1, +1, -2, +2.
        int col = ROOM_COLS / 2 + (d % 2 ? -(d + 1) / 2 : d / 2);
        if (col < 1 || col > ROOM_COLS - 2)
            continue;
        // Starting at row 3 keeps row - 3 inside the map; going down, the highest floor in the
        // column wins.
        for (int row = 3; row < ROOM_ROWS; row++) {
            auto air = [&](int r) { return block[m[r * ROOM_COLS + col]].background != 0; };
            // The spot is the middle of the cell across and its top edge down: column 20, row 12
            // gives 164, 96.
            if (!air(row) && air(row - 1) && air(row - 2) && air(row - 3)) {
                *x = col * 8 + 4;
                *y = row * 8;
                return;
            }
        }
    }
    *x = 160;
    *y = 100;
}

// One period of the replay: walk right, jump, walk left, jump, stand, jump on the spot.
static void replay_keys(long n)
{
    static const struct {
        int until, right, left, up;
    } SCRIPT[] = {
        // until right left up
        {    70,    1,   0,  0 },
        {    80,    1,   0,  1 },
        {   150,    0,   1,  0 },
        {   160,    0,   1,  1 },
        {   200,    0,   0,  0 },
        {   210,    0,   0,  1 },
        {   280,    1,   0,  0 },
    };
    // The first entry whose `until` is above p applies: n = 355 gives p = 75, past 70 but under
    // 80, so right and up are held.
    long p = n % 280;
    for (const auto &s : SCRIPT)
        if (p < s.until) {
            key[KEY_RIGHT] = s.right ? -1 : 0;
            key[KEY_LEFT] = s.left ? -1 : 0;
            key[KEY_UP] = s.up ? -1 : 0;
            return;
        }
}

static int replay_room;
static long replay_frames, replay_done;
static int spot_x, spot_y;
static std::vector<double> *replay_times;
static double frame_start;
static void (*saved_present_hook)(void);

static void put_player(void)
{
    zarno.room = replay_room;
    zarno.roombase = replay_room * ROOM_SIZE;
    zarno.x = zarno.respawnx = spot_x;
    zarno.y = zarno.respawny = spot_y;
    zarno.airborne = zarno.vx = zarno.vy = zarno.aircount = 0;
    set_nastas();
}

static void replay_present(void)
{
    // Presents after the last counted frame go straight to the caller's hook, untimed and with the
    // keys untouched.
    if (replay_done >= replay_frames) {
        if (saved_present_hook)
            saved_present_hook();
        return;
    }
    double t = now_us();
    replay_done++;
    // A frame that ends in another room is not timed, nor is the first, which has no start stamp
    // from this replay.
    if (zarno.room != replay_room)
        put_player();
    else if (replay_times && replay_done > 1)
        replay_times->push_back(t - frame_start);
    zarno.lives = 8;
    replay_keys(replay_done);
    // Overrides the keys just set by replay_keys, so game() sees ESC alone.
    if (replay_done == replay_frames) {
        key[KEY_RIGHT] = key[KEY_LEFT] = key[KEY_UP] = 0;
        key[KEY_ESC] = -1;
    }
    if (saved_present_hook)
        saved_present_hook();
    // Stamped after the caller's hook, which keeps the present out of the next frame's time.
    frame_start = now_us();
}

static long fixed_clock(void) { return 1000; }

void play_replay(int room, long frames, std::vector<double> *frame_us)
{
    replay_room = room;
    replay_frames = frames;
    replay_done = 0;
    replay_times = frame_us;
    floor_spot(room, &spot_x, &spot_y);
    // Saved before it is replaced, since replay_present calls the caller's hook through it.
    saved_present_hook = present_hook;
    present_hook = replay_present;
    seconds_hook = fixed_clock;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    game();
    // ESC is still held from the last frame and would reach whatever reads the keys next.
    key[KEY_ESC] = 0;
    present_hook = saved_present_hook;
    seconds_hook = nullptr;
}

double now_us(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    // `v` is a copy, so the caller's samples keep their order.
    std::sort(v.begin(), v.end());
    // With 200 samples, p = 50 picks index 100, and p = 100 gives 200, which is brought back to
    // 199.
    size_t k = (size_t)(p / 100.0 * (double)v.size());
    if (k >= v.size())
        k = v.size() - 1;
    return v[k];
}
