// Fuzz target: the hall of fame from arbitrary hiscore.dat bytes, with a result, a typed name and one frame of the table.
// SPDX-License-Identifier: MIT
#include "fuzz.h"

static Input *keys;
static int frames, shown;
static bool entered;        // Enter was pressed: the name entry is over

#define NAME_KEYS 34        // presses of the name entry at most (31 fit, a few past), then Enter

// Name entry presses and held scroll keys come from the input; when it runs out, Enter. The
// table is drawn once, then ESC: the loader, the ranking and the save are what is fuzzed
// here, not hundreds of frames of drawing. A press still waiting at a tick means the table
// is up with no entry before it (the entry reads each press at once).
static void hall_tick(void)
{
    frames++;
    bool table_drawn = entered;
    if (keypressed()) {
        shown++;
    } else {
        int sc = keys->left() && frames <= NAME_KEYS ? keys->byte() % KEY_MAX : KEY_ENTER;
        int ch = keys->byte();
        simulate_keypress(sc << 8 | ch);
        entered = entered || sc == KEY_ENTER;
    }
    int held = keys->byte();
    key[KEY_UP] = held & 1 ? -1 : 0;
    key[KEY_DOWN] = held & 2 ? -1 : 0;
    key[KEY_ESC] = table_drawn || shown > 0 ? -1 : 0;
}

// input: flags, items, rooms, time (4 bytes each), the file's length (2), the file's
// bytes, then keys. Flag 1: the bytes are the file itself, else the table packed under
// the password; flag 2: a game's result goes in first (hiscore(1)), else the table is shown.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(true);
    static bool probed = false;
    if (!probed) {
        use_dat_password();
        PACKFILE *p = pack_fopen("probe.pak", "wp");
        if (!p)
            abort();
        pack_fwrite("GWKPROBE", 8, p);
        pack_fclose(p);
        probed = true;
    }
    Input in(data, size);
    int flags = in.byte();
    int32_t numbers[3];
    for (int32_t &v : numbers)
        v = (int32_t)((uint32_t)in.word() | (uint32_t)in.word() << 16);
    size_t len = (size_t)in.word(), got;
    const uint8_t *file = in.take(len, got);
    if (flags & 1) {
        write_plain("hiscore.dat", file, got);
    } else {
        use_hiscore_password();
        PACKFILE *p = pack_fopen("hiscore.dat", "wp");
        if (!p)
            abort();
        if (got)
            pack_fwrite(file, (long)got, p);
        pack_fclose(p);
        use_dat_password();
    }
    zarno.items = numbers[0];
    zarno.rooms = numbers[1];
    zarno.time = numbers[2];
    keys = &in;
    frames = shown = 0;
    entered = !(flags & 2);
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    clear_keybuf();
    tick_hook = hall_tick;
    hiscore(flags & 2 ? 1 : 0);
    tick_hook = fuzz_tick;
    // the password of the datafile is current again, whatever the file held: a small file
    // packed under it at the start reads back (the datafile itself would unpack 400 KB)
    char probe[8] = {};
    PACKFILE *p = pack_fopen("probe.pak", "rp");
    if (!p || pack_fread(probe, 8, p) != 8 || memcmp(probe, "GWKPROBE", 8) != 0)
        abort();
    pack_fclose(p);
    // a table that was no table is kept aside as hiscore.dat.bad: gone again, so that every
    // run's save goes the same way
    unlink("hiscore.dat.bad");
    return 0;
}
