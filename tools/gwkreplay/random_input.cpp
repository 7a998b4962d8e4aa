// Random input for the soak: runs of held keys that play, and now and then a screen key or a typed name.
#include "replay.h"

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

static const Choice RARE_KEYS[] = {
    // key           one in (per frame)
    { KEY_ESC,       30000 },
    { KEY_P,         4000 },
    { KEY_M,         2000 },
    { KEY_J,         5000 },
    { KEY_F12,       20000 },
    { KEY_H,         6000 },
    { KEY_I,         6000 },
};

void random_input_start(uint64_t seed)
{
    state = seed * 0x9e3779b97f4a7c15ull + 1;
    run_left = 0;
}

void random_input_step(long)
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
    for (const Choice &c : RARE_KEYS)
        key[c.key] = chance(c.one_in) ? -1 : 0;
    // the name entry and the pause box wait for presses: some characters, a Backspace, an Enter
    if (chance(40))
        simulate_keypress(key_for_char((char)(' ' + next() % 95)));
    if (chance(300))
        simulate_keypress(KEY_BACKSPACE << 8 | 8);
    if (chance(120))
        simulate_keypress(KEY_ENTER << 8 | 13);
}
