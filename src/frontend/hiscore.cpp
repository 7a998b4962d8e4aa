// The hall of fame: ranking a finished game, the name entry, "hiscore.dat" and the scrolling table.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <allegro/internal/aintern.h>   // _pack_fdopen: the table read through the descriptor looked at
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define HISCORE_FILE "hiscore.dat"
#define HALL_SIZE    100
#define RECORD_BYTES 44
#define HALL_BYTES   (HALL_SIZE * RECORD_BYTES)
#define NAME_BYTES   32
#define NO_PLACE     100
#define LAST_TOP     81      // the view that ends the list on its last row
#define LOCK_SECONDS 5       // how long a save waits for another game's lock
#define NOTICE_BYTES 96

static hiscore_entry hall[HALL_SIZE];

// A name field of 30 spaces; its last two bytes are zero.
static void blank_name(char *name)
{
    memset(name, 0, NAME_BYTES);
    memset(name, ' ', NAME_LEN);
}

static void blank_entry(hiscore_entry &e)
{
    blank_name(e.name);
    e.items = e.rooms = e.time = 0;
}

/* The file: 100 records of a 32-byte name and three little-endian 32-bit ints. */

static void put32(uint8_t *p, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(u >> (8 * i));
}

static int32_t get32(const uint8_t *p)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; i++)
        u |= (uint32_t)p[i] << (8 * i);
    return (int32_t)u;
}

static void encode(uint8_t *out)
{
    for (int i = 0; i < HALL_SIZE; i++) {
        uint8_t *r = out + RECORD_BYTES * i;
        memcpy(r, hall[i].name, NAME_BYTES);
        put32(r + 32, hall[i].items);
        put32(r + 36, hall[i].rooms);
        put32(r + 40, hall[i].time);
    }
}

static void decode(const uint8_t *in)
{
    for (int i = 0; i < HALL_SIZE; i++) {
        const uint8_t *r = in + RECORD_BYTES * i;
        memcpy(hall[i].name, r, NAME_BYTES);
        hall[i].items = get32(r + 32);
        hall[i].rooms = get32(r + 36);
        hall[i].time = get32(r + 40);
    }
}

// What reading hiscore.dat found. Only a table that reads whole (4400 bytes under the
// password) is one; anything else that holds bytes may be somebody's results, and is never
// replaced unseen.
enum {
    TABLE_READ,         // the table as saved
    TABLE_NONE,         // no file, an empty one, or no regular file (a FIFO, a device): blank
    TABLE_DAMAGED,      // bytes that are no table: cut short, damaged, another build's password
    TABLE_UNREADABLE,   // a file that cannot be opened now (its mode, a link not followed)
};

// The reason a save failed or the file was set aside: shown in the table's header band
// and written on stderr, as no save failure goes unsaid.
static char notice[NOTICE_BYTES];

static void say(const char *format, ...)
{
    char text[4096 + NOTICE_BYTES];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "%s\n", text);
    memcpy(notice, text, sizeof notice - 1);   // as much as the screen's top row shows
    notice[sizeof notice - 1] = 0;
}

static int load(void)
{
    for (hiscore_entry &e : hall)
        blank_entry(e);
    struct stat st;
    if (stat(HISCORE_FILE, &st) != 0 && errno == ENOENT)
        return TABLE_NONE;
    int fd = open_own(HISCORE_FILE);
    if (fd < 0)
        return errno == EINVAL || errno == ENOENT ? TABLE_NONE : TABLE_UNREADABLE;
    if (fstat(fd, &st) == 0 && st.st_size == 0) {
        close(fd);
        return TABLE_NONE;
    }
    PACKFILE *fp = _pack_fdopen(fd, "rp");   // closes the descriptor itself when it fails
    if (!fp)
        return TABLE_DAMAGED;
    // what a short file covers is shown, over the blank table
    uint8_t bytes[HALL_BYTES + 1];
    encode(bytes);
    long n = pack_fread(bytes, sizeof bytes, fp);
    pack_fclose(fp);
    decode(bytes);
    return n == HALL_BYTES ? TABLE_READ : TABLE_DAMAGED;
}

// Made whole or not at all: a full disc or a killed program leaves the old table as it was.
static int save(void)
{
    uint8_t bytes[HALL_BYTES];
    encode(bytes);
    return save_packed(HISCORE_FILE, bytes, HALL_BYTES);
}

/* Ranking. */

static bool beats(int items, int rooms, int time, const hiscore_entry &e)
{
    if (items != e.items)
        return items > e.items;
    if (rooms != e.rooms)
        return rooms > e.rooms;
    return time < e.time;
}

// The smallest index whose record the result beats; equal results stay below the older.
static int rank(int items, int rooms, int time)
{
    int pos = NO_PLACE;
    for (int i = HALL_SIZE - 1; i >= 0; i--)
        if (beats(items, rooms, time, hall[i]))
            pos = i;
    return pos;
}

static void insert(int pos, const char *name, int items, int rooms, int time)
{
    for (int j = HALL_SIZE - 1; j > pos; j--)
        hall[j] = hall[j - 1];
    hiscore_entry &e = hall[pos];
    memset(e.name, 0, NAME_BYTES);
    memcpy(e.name, name, strnlen(name, NAME_BYTES));
    e.items = items;
    e.rooms = rooms;
    e.time = time;
}

/* The name entry. */

static bool printable(int ch)
{
    return ch >= ' ' && ch <= '~';
}

// Typed characters replace the spaces of a 30-space field; 31 fit, the last byte stays 0.
// Only the font's printable characters (codes 32 to 126) are stored: a key without one (an
// arrow, an F key, a letter beyond ASCII) is ignored, where its byte would end or hide the name.
static void enter_name(int pos, char *name)
{
    blank_name(name);
    int cursor = 0;
    char line[64];
    snprintf(line, sizeof line, "Position %d In The Hall Of Fame", pos + 1);
    draw_background();
    clear_keybuf();
    for (;;) {
        blit(title, bmp, 0, 86, 0, 30, SCREEN_W_PX, 10);
        teksti(bmp, "A NEW HIGH SCORE ENTRY!", 0, 0);
        teksti(bmp, line, 0, 10);
        teksti(bmp, "Enter Your Name>", 0, 30);
        teksti(bmp, name, 64, 30);
        present(bmp);
        while (!keypressed())
            vvsync();
        int k = readkey();
        int scancode = k >> 8;
        if (scancode == KEY_ENTER)
            return;
        if (scancode == KEY_BACKSPACE) {
            if (cursor > 0)
                name[--cursor] = ' ';
        } else if (printable(k & 0xff) && cursor <= NAME_BYTES - 2) {
            name[cursor++] = (char)(k & 0xff);
        }
    }
}

/* The table. */

// h:mm:ss, with m and s written as they come out of the division, a "0" before 9 and less.
static void format_time(char *out, size_t size, int t)
{
    int h = (t / 60) / 60, m = t / 60 - 60 * h, s = t - 60 * (t / 60);
    snprintf(out, size, "%d:%s%d:%s%d", h, m <= 9 ? "0" : "", m, s <= 9 ? "0" : "", s);
}

static void draw_table(int top, int off)
{
    draw_background();
    int rows = off != 0 ? 20 : 19;
    for (int r = 0; r < rows; r++) {
        int n = top + r, y = 10 + 10 * r - off;
        if (n >= HALL_SIZE)
            break;
        const hiscore_entry &e = hall[n];
        char text[48];
        snprintf(text, sizeof text, "%d.", n + 1);
        teksti(bmp, text, 0, y);
        // a name may fill all 32 bytes with no zero byte after it
        tekstil(bmp, e.name, 20, y, (int)strnlen(e.name, NAME_BYTES));
        snprintf(text, sizeof text, "%d", (int)e.items);
        teksti(bmp, text, 160, y);
        snprintf(text, sizeof text, "%d%%", (int)e.rooms);
        teksti(bmp, text, 200, y);
        format_time(text, sizeof text, e.time);
        teksti(bmp, text, 280, y);
    }
    rectfill(bmp, 0, 0, SCREEN_W_PX - 1, 7, 0);
    if (notice[0]) {
        teksti(bmp, notice, 0, 0);
        return;
    }
    teksti(bmp, "Name", 20, 0);
    teksti(bmp, "Items", 160, 0);
    teksti(bmp, "Rooms", 200, 0);
    teksti(bmp, "Time", 280, 0);
}

static void show(int top)
{
    int off = 0;
    for (;;) {
        if (key[KEY_ESC] != 0)
            return;
        if (off < 0 && top > 0) {
            off += 10;
            top--;
        }
        if (off < 0)
            off = 0;
        if (off > 9) {
            off -= 10;
            top++;
        }
        if (top < 0)
            top = 0;
        if (top > LAST_TOP)
            top = LAST_TOP;
        draw_table(top, off);
        present(bmp);
        vvsync();
        bool acted = false;
        if (key[KEY_UP] != 0) {
            off -= 2;
            acted = true;
        }
        if (key[KEY_DOWN] != 0 && top <= LAST_TOP - 1) {
            off += 2;
            acted = true;
        }
        if (!acted && joystik == 1) {
            poll_pad();
            if (pad_up())
                off -= 2;
            if (pad_down() && top <= LAST_TOP - 1)
                off += 2;
        }
    }
}

/* The save. */

// While another game holds the lock, the screen goes on being shown and a press of ESC gives
// up; an ESC still held from ending the game does not. Neither waits past LOCK_SECONDS.
static long lock_deadline;
static bool esc_was_up;

static int wait_drawn(void)
{
    teksti(bmp, "Saving: waiting for another game to finish its save", 0, 50);
    present(bmp);
    vvsync();
    bool esc = key[KEY_ESC] != 0;
    bool pressed = esc && esc_was_up;
    esc_was_up = esc_was_up || !esc;
    return pressed || clock_seconds() > lock_deadline;
}

// The same wait at the program's end, where nothing is drawn any more.
static int wait_quiet(void)
{
    struct timespec tick = { 0, 1000000000L / 70 };
    nanosleep(&tick, nullptr);
    return clock_seconds() > lock_deadline;
}

// Another game in the same folder may save while this one's name is typed: the table is read
// again under the lock and the result goes where that table puts it, so both results stay.
// A table that does not read as one is kept aside first, and one that cannot be read now is
// left alone, unsaved over. The entry screen names the place the result had when the entry
// began; a result not saved is still shown in its place, with the notice saying why.
static int save_result(bool named, const char *name, int items, int rooms, int time, bool drawn)
{
    lock_deadline = clock_seconds() + LOCK_SECONDS;
    esc_was_up = false;
    notice[0] = 0;
    int lock = lock_file(HISCORE_FILE, drawn ? wait_drawn : wait_quiet);
    int state = TABLE_UNREADABLE;
    char kept[4096];
    if (lock < 0) {
        say("Not saved: hiscore.dat cannot be locked (%s)", file_failure());
    } else {
        remove_stale_temporaries(HISCORE_FILE);
        state = load();
        if (state == TABLE_UNREADABLE) {
            say("Not saved: hiscore.dat cannot be read (%s)", file_failure());
        } else if (state == TABLE_DAMAGED) {
            if (keep_aside(HISCORE_FILE, kept, sizeof kept) == 0) {
                for (hiscore_entry &e : hall)
                    blank_entry(e);
                say("hiscore.dat was no table: kept as %s, a new one begun", kept);
            } else {
                say("Not saved: hiscore.dat is no table and cannot be kept aside (%s)", file_failure());
                state = TABLE_UNREADABLE;
            }
        }
    }
    int pos = named ? rank(items, rooms, time) : NO_PLACE;
    if (pos < NO_PLACE)
        insert(pos, name, items, rooms, time);
    if (state != TABLE_UNREADABLE && save() != 0)
        say("Not saved: hiscore.dat cannot be written (%s)", file_failure());
    unlock_file(lock);
    return pos;
}

// The finished game whose result is being entered: saved with the name as typed so far when
// the program is asked to end (a signal, the close button, the X server gone) before the save.
static struct {
    bool named;
    char name[NAME_BYTES];
    int  items, rooms, time;
} pending;

static void save_at_end(void)
{
    save_result(pending.named, pending.name, pending.items, pending.rooms, pending.time, false);
}

void hiscore(int mode)
{
    use_hiscore_password();
    notice[0] = 0;
    int state = load();
    if (state == TABLE_DAMAGED)
        snprintf(notice, sizeof notice, "hiscore.dat is no table: the next save keeps it as hiscore.dat.bad");
    else if (state == TABLE_UNREADABLE)
        snprintf(notice, sizeof notice, "hiscore.dat cannot be read (%s)", file_failure());
    int top = 0;
    if (mode == 1) {
        pending.items = zarno.items;
        pending.rooms = zarno.rooms;
        pending.time = zarno.time;
        int pos = rank(pending.items, pending.rooms, pending.time);
        pending.named = pos < NO_PLACE;
        memset(pending.name, 0, NAME_BYTES);
        at_end(save_at_end);
        if (pending.named)
            enter_name(pos, pending.name);
        pos = save_result(pending.named, pending.name, pending.items, pending.rooms, pending.time, true);
        at_end(nullptr);
        if (pos < NO_PLACE)
            top = pos - 9;
    }
    show(top);
    use_dat_password();
}
