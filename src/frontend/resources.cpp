// The resources every screen uses: loading from gwk.dat, colour remapping, the main palette.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <allegro/internal/aintern.h>   // _pack_fdopen: the datafile read through the descriptor it was checked on
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

BITMAP *bmp = nullptr;
BITMAP *sprites = nullptr;
BITMAP *blocks = nullptr;
BITMAP *gwkfont = nullptr;
BITMAP *title = nullptr;
PALETTE pal;
PALETTE pal2;
SAMPLE *die = nullptr;
SAMPLE *collect = nullptr;
MODFILE *module = nullptr;
unsigned char maptmp[MAP_SIZE];
PACKFILE *f = nullptr;
char joystik = 0;

const RGB player_colours[3] = {
    //  red green blue
    {   24,  24,  24, 0 },   // 49
    {   63,  38,  32, 0 },   // 50
    {   36,  16,   8, 0 },   // 51
};

static void missing(const char *object)
{
    printf("gwk.dat: object \"%s\" is missing or cannot be loaded\n", object);
}

// The player's region (128x48 top left) lands on 48 + p, so its colours 1..3 take the
// fixed entries 49..51; elsewhere colour p is the sheet's own p + 16, but 3 flashes.
void remap_sprites(BITMAP *b)
{
    for (int x = 0; x < b->w; x++)
        for (int y = 0; y < b->h; y++) {
            int p = getpixel(b, x, y);
            if (p <= 0)
                continue;
            if (x < 128 && y < 48)
                p = (p + 48) & 255;
            else if (p == 3)
                p = 15;
            else
                p = (p + 16) & 255;
            putpixel(b, x, y, p);
        }
}

void remap_title(BITMAP *b)
{
    for (int x = 0; x < b->w; x++)
        for (int y = 0; y < b->h; y++)
            putpixel(b, x, y, (getpixel(b, x, y) + 128) & 255);
}

// The menu, the information screen and the hall of fame all stand on this part of the title.
void draw_background(void)
{
    blit(title, bmp, 0, 56, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void build_palette(void)
{
    for (int i = 0; i < 3; i++)
        pal[49 + i] = player_colours[i];
}

// The largest sheet or sample; a bigger object is refused before it is read whole.
#define OBJECT_MAX_BYTES (4L << 20)
// The whole datafile as the packfile layer unpacks it, at most; and the longest object name
// (Allegro reads a name into a buffer of 512 bytes).
#define DATAFILE_MAX_BYTES (64L << 20)
#define OBJECT_NAME_MAX 255

static bool directory_sound = false;    // the last check of gwk.dat's directory found no fault

static uint32_t get_m32(const unsigned char *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// The datafile's directory: "ALL.", the object count, then per object its properties ("prop",
// type, size, bytes) and its type with a chunk (stored size, unpacked size, bytes). Allegro
// finds an object by walking this from the start and trusts every name length and size it
// meets: a long name overruns its buffer, a huge size is skipped a byte at a time. So every
// size is checked against what is left, up to the exact end, before any lookup.
int datafile_directory_check(const unsigned char *d, long size)
{
    long at = 8;
    if (size < 8 || get_m32(d) != DAT_MAGIC)
        return -1;
    long count = (long)get_m32(d + 4), found = 0;
    while (at < size) {
        if (size - at < 12)
            return -1;
        uint32_t type = get_m32(d + at), a = get_m32(d + at + 4), b = get_m32(d + at + 8);
        at += 12;
        if (type == DAT_PROPERTY) {
            if (b > (uint32_t)(size - at) || (a == DAT_NAME && (b == 0 || b > OBJECT_NAME_MAX)))
                return -1;
            at += b;
        } else {
            // chunks are stored unpacked: both sizes the same, not negative
            if (a != b || a > 0x7fffffffu || a > (uint32_t)(size - at))
                return -1;
            at += a;
            found++;
        }
    }
    return found == count && count > 0 ? 0 : -1;
}

// gwk.dat is opened once and read through that descriptor from then on: a file put in its
// place later (a new version copied over it, a FIFO, a file with a damaged directory) never
// reaches a loader unchecked. Every read takes the whole file into `checked`, checks its
// directory, and the objects are taken from those bytes, never from the path again.
static int dat_fd = -1;
static std::vector<unsigned char> checked;

// The whole file behind dat_fd through the packfile layer under the current password, and its
// directory checked. A bad file has all its objects missing.
static bool read_checked(void)
{
    directory_sound = false;
    checked.clear();
    if (dat_fd < 0 || lseek(dat_fd, 0, SEEK_SET) != 0)
        return false;
    int fd = dup(dat_fd);
    PACKFILE *in = fd >= 0 ? _pack_fdopen(fd, "rp") : nullptr;   // closes fd itself when it fails
    if (!in)
        return false;
    long n = 0;
    for (;;) {
        checked.resize((size_t)n + 65536);
        long got = pack_fread(checked.data() + n, 65536, in);
        if (got <= 0)
            break;
        n += got;
        if (n > DATAFILE_MAX_BYTES)
            break;
    }
    pack_fclose(in);
    checked.resize((size_t)(n > 0 ? n : 0));
    directory_sound = n <= DATAFILE_MAX_BYTES && datafile_directory_check(checked.data(), n) == 0;
    if (!directory_sound)
        checked.clear();
    return directory_sound;
}

// The whole file passed through the heap, which keeps the pages of a block so large once it
// is freed: given back, the game plays in the memory it uses.
static void release_checked(void)
{
    std::vector<unsigned char>().swap(checked);
    malloc_trim(0);
}

// gwk.dat opened afresh by its name and read as above.
static bool check_directory(void)
{
    if (dat_fd >= 0)
        close(dat_fd);
    dat_fd = open_regular(DATAFILE_NAME);
    return read_checked();
}

// The bytes of one object of the checked datafile, or nullptr when it is not there, is empty
// or is larger than OBJECT_MAX_BYTES. The walk trusts nothing the check has not already seen.
static const unsigned char *object_bytes(const char *object, long *size)
{
    const unsigned char *d = checked.data();
    long n = (long)checked.size(), at = 8;
    size_t want = strlen(object);
    bool named = false;
    while (directory_sound && n - at >= 12) {
        uint32_t type = get_m32(d + at), a = get_m32(d + at + 4), b = get_m32(d + at + 8);
        at += 12;
        if (type == DAT_PROPERTY) {
            if (b > (uint32_t)(n - at))
                return nullptr;
            if (a == DAT_NAME)
                named = b == want && memcmp(d + at, object, want) == 0;
            at += b;
        } else {
            if (a > (uint32_t)(n - at))
                return nullptr;
            if (named) {
                if (a == 0 || a > OBJECT_MAX_BYTES)
                    return nullptr;
                *size = (long)a;
                return d + at;
            }
            at += a;
            named = false;
        }
    }
    return nullptr;
}

// Packfiles reading checked bytes from memory, for the library's loaders that take one.
struct MemoryFile {
    const unsigned char *p;
    long n, at;
};
static int mem_close(void *) { return 0; }
static int mem_getc(void *u)
{
    MemoryFile *m = (MemoryFile *)u;
    return m->at < m->n ? m->p[m->at++] : EOF;
}
static int mem_ungetc(int c, void *u)
{
    MemoryFile *m = (MemoryFile *)u;
    if (m->at == 0)
        return EOF;
    m->at--;
    return c;
}
static long mem_fread(void *out, long k, void *u)
{
    MemoryFile *m = (MemoryFile *)u;
    long take = k < m->n - m->at ? k : m->n - m->at;
    memcpy(out, m->p + m->at, (size_t)take);
    m->at += take;
    return take;
}
static int mem_putc(int, void *) { return EOF; }
static long mem_fwrite(const void *, long, void *) { return 0; }
static int mem_fseek(void *u, int offset)
{
    MemoryFile *m = (MemoryFile *)u;
    if (offset < 0 || offset > m->n - m->at)
        return -1;
    m->at += offset;
    return 0;
}
static int mem_feof(void *u)
{
    MemoryFile *m = (MemoryFile *)u;
    return m->at >= m->n;
}
static int mem_ferror(void *) { return 0; }
static PACKFILE_VTABLE memory_reader = {
    mem_close, mem_getc, mem_ungetc, mem_fread, mem_putc, mem_fwrite, mem_fseek, mem_feof, mem_ferror,
};

// load_lbm takes only a file name: the checked bytes are given to it as a file in memory of
// our own (memfd), named through /proc, so what it reads is what lbm_check passed.
static BITMAP *lbm_from(const unsigned char *data, long n, RGB *p)
{
    int fd = memfd_create("gwk_sheet", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    long done = 0;
    while (done < n) {
        ssize_t w = write(fd, data + done, (size_t)(n - done));
        if (w <= 0)
            break;
        done += w;
    }
    BITMAP *b = nullptr;
    if (done == n) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        use_no_password();   // plain bytes: no password may be current around them
        b = load_lbm(path, p);
        use_dat_password();
    }
    close(fd);
    return b;
}

// Allegro's load_lbm trusts the header it finds (an odd width overruns its row buffer),
// so the object's bytes are checked first and a bad sheet is refused like a missing one.
static BITMAP *load_picture(const char *object, RGB *p, int min_w, int min_h)
{
    long n = 0;
    const unsigned char *data = object_bytes(object, &n);
    bool good = data && lbm_check(data, n, min_w, min_h) == 0;
    BITMAP *b = good ? lbm_from(data, n, p) : nullptr;
    if (!b || bitmap_color_depth(b) != 8) {
        if (b)
            destroy_bitmap(b);
        missing(object);
        return nullptr;
    }
    return b;
}

// Allegro's load_wav allocates the length its header gives, so the header is checked first.
static SAMPLE *load_effect(const char *object)
{
    long n = 0;
    const unsigned char *data = object_bytes(object, &n);
    SAMPLE *s = nullptr;
    if (data && wav_check(data, n) == 0) {
        MemoryFile m = { data, n, 0 };
        PACKFILE *in = pack_fopen_vtable(&memory_reader, &m);
        if (in) {
            s = load_wav_pf(in);
            pack_fclose(in);
        }
    }
    if (!s)
        missing(object);
    return s;
}

static int read_checked_map(void)
{
    long n = 0;
    const unsigned char *data = object_bytes("map", &n);
    if (!data || n < MAP_SIZE)
        return -1;
    memcpy(maptmp, data, MAP_SIZE);
    return 0;
}

int read_map(void)
{
    check_directory();
    int result = read_checked_map();
    release_checked();
    return result;
}

// The readme as the checked gwk.dat holds it, at most `max` bytes into `out`: their count, or
// -1 without one. Read afresh at each visit of the information screen.
long read_readme(char *out, long max)
{
    check_directory();
    long n = 0;
    const unsigned char *data = object_bytes("readme", &n);
    if (data) {
        n = n < max ? n : max;
        memcpy(out, data, (size_t)n);
    }
    release_checked();
    return data ? n : -1;
}

static int load_sounds(void)
{
    int player = install_mod(4);
    die = load_effect("die");
    if (!die)
        return -1;
    collect = load_effect("collect");
    if (!collect)
        return -1;
    long n = 0;
    const unsigned char *data = object_bytes("module", &n);
    if (!data) {
        missing("module");
        return -1;
    }
    // with no player nothing can sound: the module is not decoded, which keeps its megabyte
    // and the player's code out of memory
    if (player == 0)
        module = load_mod_memory(data, n);
    return 0;
}

static int load_checked_pictures(void)
{
    sprites = load_picture("bobs", pal2, BOBS_W, BOBS_H);
    if (!sprites)
        return -1;
    blocks = load_picture("blocks", pal, BLOCKS_W, BLOCKS_H);
    if (!blocks)
        return -1;
    remap_sprites(sprites);
    memcpy(&pal[16], &pal2[0], 32 * sizeof(RGB));
    gwkfont = load_picture("font", pal2, FONT_W, FONT_H);
    if (!gwkfont)
        return -1;
    title = load_picture("title", pal2, TITLE_W, TITLE_H);
    if (!title)
        return -1;
    remap_title(title);
    memcpy(&pal[128], &pal2[0], 32 * sizeof(RGB));
    build_palette();
    if (read_checked_map() != 0) {
        missing("map");
        return -1;
    }
    return 0;
}

// The sheets and the title picture with their remapping, then the main palette and the map:
// everything after the window opens. Headless callers (tests, tools) use it on its own.
int load_pictures(void)
{
    check_directory();
    int result = load_checked_pictures();
    release_checked();
    return result;
}

// The work bitmap, the checked pictures and the main palette set: the last part of start-up.
static int open_bitmap_and_pictures(void)
{
    bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (!bmp || load_checked_pictures() != 0)
        return -1;
    set_pal(pal);
    return 0;
}

// Start-up checks the datafile before the sound question: a damaged gwk.dat is refused at
// once rather than after the player has answered. The message is the one the first object's
// load gives for it. The file stays open: start-up loads from this one, whatever is put at
// its name while the question waits.
int check_datafile(void)
{
    bool sound = check_directory();
    release_checked();
    if (sound)
        return 0;
    missing("die");
    return -1;
}

// Start-up from the sound samples on, from the file check_datafile opened (read and checked
// again, so a change made to it in place meanwhile is caught); the window is opened last, its
// icon set before it maps (the game draws in 8 bits whatever the window's depth). 0, or -1
// after printing the reason.
int load_resources(void)
{
    read_checked();
    int loaded = load_sounds() == 0 && open_bitmap_and_pictures() == 0 ? 0 : -1;
    release_checked();
    if (loaded != 0)
        return -1;
    // the window's icon, before the window maps so the window manager and every panel have it
    // from the start: Zarno facing right, his first walking frame (three times its size in the
    // hints, every icon size besides)
    BITMAP *zarno_frame = create_sub_bitmap(sprites, 0, 32, 16, 16);
    set_window_icon(zarno_frame, 3, pal);
    if (zarno_frame)
        destroy_bitmap(zarno_frame);
    if (display_open() != 0) {
        printf("%s", allegro_error);
        return -1;
    }
    return 0;
}

// The same loading with no window, for the replay runner and the tests.
int load_resources_headless(void)
{
    check_directory();
    int loaded = load_sounds() == 0 && open_bitmap_and_pictures() == 0 ? 0 : -1;
    release_checked();
    return loaded;
}

// Lets go of everything load_resources_headless loaded, for the tests and the fuzzer that load
// the datafile again and again in one process.
void unload_resources(void)
{
    for (BITMAP **b : { &bmp, &sprites, &blocks, &gwkfont, &title })
        if (*b) {
            destroy_bitmap(*b);
            *b = nullptr;
        }
    for (SAMPLE **s : { &die, &collect })
        if (*s) {
            destroy_sample(*s);
            *s = nullptr;
        }
    destroy_mod(module);
    module = nullptr;
}
