// The resources every screen uses: loading from gwk.dat, colour remapping, the main palette.
#include "gwk.h"
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

// gwk.dat read whole through the packfile layer under the current password, and its directory
// checked: every lookup of an object waits for this. A bad file has all its objects missing.
static bool check_directory(void)
{
    directory_sound = false;
    PACKFILE *in = pack_open_regular(DATAFILE_NAME, "rp");
    if (!in)
        return false;
    std::vector<unsigned char> bytes;
    long n = 0;
    for (;;) {
        bytes.resize((size_t)n + 65536);
        long got = pack_fread(bytes.data() + n, 65536, in);
        if (got <= 0)
            break;
        n += got;
        if (n > DATAFILE_MAX_BYTES)
            break;
    }
    pack_fclose(in);
    directory_sound = n <= DATAFILE_MAX_BYTES && datafile_directory_check(bytes.data(), n) == 0;
    // The whole file passed through the heap, which keeps the pages of a block so large once it
    // is freed: given back, the game plays in the memory it uses.
    std::vector<unsigned char>().swap(bytes);
    malloc_trim(0);
    return directory_sound;
}

// An object of gwk.dat opened, or nullptr: also for every object of a datafile whose
// directory failed its check.
static PACKFILE *open_object(const char *path, const char *mode)
{
    return directory_sound ? pack_fopen(path, mode) : nullptr;
}

// The bytes of one object of the datafile, in a buffer the caller frees; nullptr when it
// does not open, is empty or is larger than OBJECT_MAX_BYTES.
static unsigned char *read_object(const char *path, long *size)
{
    PACKFILE *in = open_object(path, "r");
    if (!in)
        return nullptr;
    // grown as the bytes come: a buffer of the largest size freed at once would raise the C
    // library's mmap threshold, and the heap would keep every later freed block for good
    unsigned char *data = nullptr;
    long n = 0, room = 0;
    for (;;) {
        if (n == room) {
            long grown = room ? room * 2 : 65536;
            if (grown > OBJECT_MAX_BYTES + 1)
                grown = OBJECT_MAX_BYTES + 1;
            unsigned char *more = grown > room ? (unsigned char *)realloc(data, (size_t)grown) : nullptr;
            if (!more) {
                n = grown > room ? -1 : n;
                break;
            }
            data = more;
            room = grown;
        }
        long got = pack_fread(data + n, room - n, in);
        if (got <= 0)
            break;
        n += got;
    }
    pack_fclose(in);
    if (n <= 0 || n > OBJECT_MAX_BYTES) {
        free(data);
        return nullptr;
    }
    *size = n;
    return data;
}

// Allegro's load_lbm trusts the header it finds (an odd width overruns its row buffer),
// so the object's bytes are checked first and a bad sheet is refused like a missing one.
static BITMAP *load_picture(const char *object, RGB *p, int min_w, int min_h)
{
    char path[64];
    snprintf(path, sizeof path, DATAFILE_NAME "#%s", object);
    long n = 0;
    unsigned char *data = read_object(path, &n);
    bool good = data && lbm_check(data, n, min_w, min_h) == 0;
    free(data);
    BITMAP *b = good ? load_lbm(path, p) : nullptr;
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
    char path[64];
    snprintf(path, sizeof path, DATAFILE_NAME "#%s", object);
    long n = 0;
    unsigned char *data = read_object(path, &n);
    bool good = data && wav_check(data, n) == 0;
    free(data);
    SAMPLE *s = good ? load_wav(path) : nullptr;
    if (!s)
        missing(object);
    return s;
}

static int read_checked_map(void)
{
    f = open_object(DATAFILE_NAME "#map", "rbp");
    if (!f)
        return -1;
    long n = pack_fread(maptmp, MAP_SIZE, f);
    pack_fclose(f);
    f = nullptr;
    return n == MAP_SIZE ? 0 : -1;
}

int read_map(void)
{
    check_directory();
    return read_checked_map();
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
    PACKFILE *m = open_object(DATAFILE_NAME "#module", "r");
    if (!m) {
        missing("module");
        return -1;
    }
    pack_fclose(m);
    // with no player nothing can sound: the module is not decoded, which keeps its megabyte
    // and the player's code out of memory
    if (player == 0)
        module = load_mod(DATAFILE_NAME "#module");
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
    return load_checked_pictures();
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
// load gives for it.
int check_datafile(void)
{
    if (check_directory())
        return 0;
    missing("die");
    return -1;
}

// Start-up from the sound samples on, the directory checked by check_datafile; the window is
// opened last, its icon set before it maps (the game draws in 8 bits whatever the window's
// depth). 0, or -1 after printing the reason.
int load_resources(void)
{
    if (load_sounds() != 0)
        return -1;
    if (open_bitmap_and_pictures() != 0)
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
    if (load_sounds() != 0)
        return -1;
    return open_bitmap_and_pictures();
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
