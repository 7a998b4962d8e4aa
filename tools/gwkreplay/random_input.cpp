// Random input for the soak: games started all over the world, runs of held keys that play, screen keys and typed names.
// SPDX-License-Identifier: MIT
#include "replay.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <vector>

static uint64_t state;

// xorshift64*: the soak's own generator, so the game's generator sees only the game's draws.
static uint32_t next(void)
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return (uint32_t)((state * 2685821657736338717ull) >> 32);
}

static bool chance(uint32_t one_in)
{
    return next() % one_in == 0;
}

static long run_left = 0;
static long heading_left = 0;
static int heading = KEY_RIGHT;     // the way this stretch mostly goes, so the soak leaves the start

struct Choice {
    int key;
    uint32_t one_in;             // held in a run with this chance
};

// X would end the program, so it is never held: the runner ends the soak itself.
static const Choice PLAY_KEYS[] = {
    // key           one in
    { KEY_LEFT,      2 },
    { KEY_RIGHT,     2 },
    { KEY_UP,        3 },
    { KEY_LCONTROL,  8 },
    { KEY_RSHIFT,    12 },
    { KEY_DOWN,      6 },
    { KEY_SPACE,     4 },
    { KEY_PGDN,      20 },
    { KEY_PGUP,      20 },
};

// In a game; ESC is the runner's own, at the end of each game's share of the frames.
static const Choice GAME_KEYS[] = {
    // key           one in (per frame)
    { KEY_P,         4000 },
    { KEY_M,         2000 },
    { KEY_J,         5000 },
    { KEY_F12,       20000 },
};

// At the menu and the screens after a game: the information screen and the table now and then.
static const Choice MENU_KEYS[] = {
    // key           one in (per frame)
    { KEY_H,         300 },
    { KEY_I,         300 },
    { KEY_J,         500 },
};

/* Where games start. */

struct Spot {
    int x, y;
};

static std::vector<Spot> spots[ROOM_COUNT];   // legal start spots of each room, found at the start
static int order[ROOM_COUNT];                 // the rooms of a round, shuffled
static long games = 0, game_frames = 0, frames_per_game = 0;
static bool playing = false;
static long frames_in[ROOM_COUNT];            // frames played in each room, over the whole soak

#define STILL_FRAMES 70      // a spot must keep him alive for a second with no key held
#define SPOTS_WANTED 12      // per room: enough for variety, few enough to find quickly
#define LIVES_FLOOR  3       // below this many lives the soak gives him the full eight again

// Whether the cells his body covers at (x, y) are open: a spot inside a wall is no spot.
static bool body_free(int room, int x, int y)
{
    for (int dy : { 4, 12, 19 })
        for (int dx : { -4, 0, 4 }) {
            int col = (x + dx) / 8, row = (y - dy) / 8;
            if (col < 0 || col >= ROOM_COLS || row < 0 || row >= ROOM_ROWS)
                return false;
            if (block[get_map(ROOM_SIZE * room + ROOM_COLS * row + col)].passable == PASS_WALL)
                return false;
        }
    return true;
}

// The game's own probe, scan and movement run on the player put at (x, y) with no key held:
// a legal spot keeps him alive in the room, standing or falling to a floor he survives.
static bool survives(int room, int x, int y)
{
    memset(&zarno, 0, sizeof zarno);
    zarno.room = room;
    zarno.x = x;
    zarno.y = y;
    zarno.dir = DIR_RIGHT;
    zarno.lives = 8;
    for (int f = 0; f < STILL_FRAMES; f++) {
        zarno_probe();
        zarno_scan();
        zarno_move();
        if (zarno.dead || zarno.x <= 3 || zarno.x > 315 || zarno.y <= 16 || zarno.y > 198)
            return false;
    }
    return true;
}

// Legal spots from the map as it is now, so rebuilt rooms need no list of their own. Every
// cell of the room is a candidate, standing on its top edge (a floor under him) or in mid-air.
static void find_spots(void)
{
    void (*effects)(SAMPLE *, int) = sfx_hook;
    sfx_hook = [](SAMPLE *, int) {};          // picking up an item here is no event of the soak
    memcpy(map, maptmp, MAP_SIZE);
    init_blockdat();
    for (int room = 0; room < ROOM_COUNT; room++) {
        std::vector<Spot> candidates;
        for (int row = 3; row < ROOM_ROWS; row++)
            for (int col = 1; col < ROOM_COLS - 1; col++)
                candidates.push_back({ 8 * col + 4, 8 * row });
        for (size_t i = candidates.size(); i > 1; i--)
            std::swap(candidates[i - 1], candidates[next() % i]);
        spots[room].clear();
        for (const Spot &s : candidates) {
            if (spots[room].size() >= SPOTS_WANTED)
                break;
            memcpy(map + ROOM_SIZE * room, maptmp + ROOM_SIZE * room, ROOM_SIZE);
            if (body_free(room, s.x, s.y) && survives(room, s.x, s.y))
                spots[room].push_back(s);
        }
        memcpy(map + ROOM_SIZE * room, maptmp + ROOM_SIZE * room, ROOM_SIZE);
    }
    memset(&zarno, 0, sizeof zarno);
    sfx_hook = effects;
}

static void shuffle_rooms(void)
{
    for (int r = 0; r < ROOM_COUNT; r++)
        order[r] = r;
    for (int i = ROOM_COUNT; i > 1; i--)
        std::swap(order[i - 1], order[next() % i]);
}

// The game that has just begun moves to a spot of the next room of the round.
static void place(void)
{
    int room = -1;
    for (int tries = 0; tries < ROOM_COUNT && room < 0; tries++) {
        int r = order[games % ROOM_COUNT];
        if (++games % ROOM_COUNT == 0)
            shuffle_rooms();
        if (!spots[r].empty())
            room = r;
    }
    if (room < 0)
        return;
    const Spot &s = spots[room][next() % spots[room].size()];
    zarno.room = room;
    zarno.x = zarno.respawnx = s.x;
    zarno.y = zarno.respawny = s.y;
    zarno.airborne = zarno.vx = zarno.vy = zarno.aircount = 0;
    set_nastas();
}

void random_input_start(uint64_t seed, long length)
{
    state = seed * 0x9e3779b97f4a7c15ull + 1;
    run_left = 0;
    find_spots();
    shuffle_rooms();
    // a round of all rooms, with a fifth to spare for the menu, the table and the screens
    frames_per_game = length / (ROOM_COUNT + ROOM_COUNT / 5);
    if (frames_per_game < 100)
        frames_per_game = 100;
}

static void play_step(void)
{
    if (heading_left-- <= 0) {
        heading_left = 200 + next() % 3000;
        heading = chance(2) ? KEY_RIGHT : KEY_LEFT;
    }
    if (run_left-- <= 0) {
        run_left = 1 + next() % 90;
        for (const Choice &c : PLAY_KEYS)
            key[c.key] = chance(c.one_in) ? -1 : 0;
        if (chance(2)) {
            key[KEY_LEFT] = key[KEY_RIGHT] = 0;
            key[heading] = -1;
        }
    }
    for (const Choice &c : GAME_KEYS)
        key[c.key] = chance(c.one_in) ? -1 : 0;
    if (zarno.lives < LIVES_FLOOR)
        zarno.lives = 8;
    key[KEY_ESC] = game_frames > frames_per_game ? -1 : 0;
    if (zarno.room >= 0 && zarno.room < ROOM_COUNT)
        frames_in[zarno.room]++;
}

// Out of a game: SPACE starts the next one; ESC now and then leaves a screen, never together
// with SPACE, which would end the new game before its first frame.
static void menu_step(long frame)
{
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    if (frame % 40 == 0)
        key[KEY_ESC] = -1;
    else if (frame % 40 > 20)
        key[KEY_SPACE] = chance(3) ? -1 : 0;
    for (const Choice &c : MENU_KEYS)
        if (!key[KEY_ESC] && chance(c.one_in))
            key[c.key] = -1;
}

void random_input_step(long frame)
{
    bool now_playing = pause_when_unfocused != 0;
    if (now_playing && !playing) {
        place();
        game_frames = 0;
    }
    playing = now_playing;
    if (playing) {
        game_frames++;
        play_step();
    } else {
        menu_step(frame);
    }
    // the name entry and the pause box wait for presses: some characters, a Backspace, an Enter
    if (chance(40))
        simulate_keypress(key_for_char((char)(' ' + next() % 95)));
    if (chance(300))
        simulate_keypress(KEY_BACKSPACE << 8 | 8);
    if (chance(120))
        simulate_keypress(KEY_ENTER << 8 | 13);
}

void random_input_report(FILE *out)
{
    int reached = 0, without_spots = 0;
    long least = -1, most = 0;
    int least_room = 0, most_room = 0;
    for (int r = 0; r < ROOM_COUNT; r++) {
        reached += frames_in[r] > 0;
        without_spots += spots[r].empty();
        if (least < 0 || frames_in[r] < least) {
            least = frames_in[r];
            least_room = r;
        }
        if (frames_in[r] > most) {
            most = frames_in[r];
            most_room = r;
        }
    }
    fprintf(out, "rooms reached: %d of %d in %ld games (%d rooms without a start spot); frames per room from %ld (room %d) to %ld (room %d):\n",
            reached, ROOM_COUNT, games, without_spots, least, least_room, most, most_room);
    for (int r = 0; r < ROOM_COUNT; r++)
        fprintf(out, "%6ld%s", frames_in[r], r % 10 == 9 ? "\n" : "");
}
