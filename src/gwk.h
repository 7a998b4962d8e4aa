// The game's shared globals, records and operations; each global is defined in the one file that owns it.
// SPDX-License-Identifier: MIT
#pragma once

// The game's own words, kept as its names since its first version, and what they mean:
//   teksti        draw a text with the 4 x 8 bitmap font ("text")
//   tekstil       the same for the first `length` characters of a text ("text, limited")
//   vvsync        the one wait of every loop: until the next 70 Hz tick (once the retrace)
//   skrollaa      advance the eight animated tiles by a pixel in the block sheet ("scroll")
//   scroll_block  rotate one 8 x 8 tile of the block sheet by a pixel, for skrollaa
//   vari          the shade table: which of a tile's two shades each cell shows ("colour")
//   re_vari       fill vari afresh from the fixed seed, at every game's start
//   blokki        the number of block table entries makeblock has written, the next index
//   nasta         a nasty, one slot of the nasty table (plural: nastas)
//   mir           a nasty type's animation mode (mirrored frames for moving left, or still)
//   joystik       1 while the joystick is on (the J key)
//   maptmp        the world as read from gwk.dat, copied into map at every game's start
//   hinner        the completion sequence after the 160th item
//   zarno         the hero, and the player record of a running game
//   zarno_muck    settle him after a landing and decide whether the fall killed him
//   tick          the game loop's frame counter, 0..15, which drives the nasties' animation
//   pal2          the palette a sheet is loaded with, before its colours move into pal
// The records: BLOCKDAT (one block table entry: what a cell value does), NASTA (one nasty
// slot), ZARNO (the player), hiscore_entry (one result of the hall of fame, 44 bytes on disk).

#include "platform/platform.h"
#include <stddef.h>
#include <stdint.h>

// The two packfile passwords are build settings (GWK_DAT_PASSWORD, GWK_HISCORE_PASSWORD).
#if !defined(DAT_PASSWORD) || !defined(HISCORE_PASSWORD)
#error "DAT_PASSWORD and HISCORE_PASSWORD come from the build (CMakeLists.txt)"
#endif

#define DATAFILE_NAME "gwk.dat"

// The standard PC joystick of the original platform is whatever Linux finds.
#ifndef JOY_TYPE_STANDARD
#define JOY_TYPE_STANDARD JOY_TYPE_AUTODETECT
#endif

#define ROOM_COLS   40
#define ROOM_ROWS   25
#define ROOM_SIZE   1200
#define ROOM_COUNT  100
#define MAP_SIZE    (ROOM_SIZE * ROOM_COUNT)
#define NAME_OFFSET 1000
#define NAME_LEN    30
#define ITEM_TOTAL  160
#define NASTA_SLOTS 8

/* ---------------------------------------------------------------- front end */

// Resources (src/frontend/resources.cpp).
extern BITMAP *bmp;         // 320x200 work bitmap
extern BITMAP *sprites;     // sprite sheet, remapped
extern BITMAP *blocks;      // block sheet
extern BITMAP *gwkfont;     // font sheet
extern BITMAP *title;       // title picture, remapped
extern PALETTE pal;         // main palette
extern PALETTE pal2;        // scratch palette
extern SAMPLE *die;
extern SAMPLE *collect;
extern MODFILE *module;
extern unsigned char maptmp[MAP_SIZE];
extern PACKFILE *f;
extern char joystik;
extern const RGB player_colours[3];     // entries 49..51, also given back after the death flash

int  check_datafile(void);              // gwk.dat's directory, before anything is asked: 0, or -1 after printing
int  load_resources(void);              // after check_datafile: 0, or -1 after printing which object failed
int  load_pictures(void);               // the sheets, remapping, pal and the map; 0 or -1
int  load_resources_headless(void);     // load_resources without the window (replays, tests)
void unload_resources(void);            // frees what load_resources_headless loaded (tests, fuzzing)
void remap_sprites(BITMAP *b);
void remap_title(BITMAP *b);
void draw_background(void);             // bmp: the title picture from its row 56, under the menu and screens
void build_palette(void);               // the player's fixed colours, pal entries 49..51
int  read_map(void);                    // maptmp from "gwk.dat#map"; 0 or -1
long read_readme(char *out, long max);  // the readme object, at most max bytes: their count, or -1
// gwk.dat's directory as the packfile layer unpacks it (magic, count, every name length and
// size within what is left, to the exact end): 0 when sound. The loaders above check it
// before any object lookup, and a bad file has every object missing.
int  datafile_directory_check(const unsigned char *data, long size);

// The sheets' LBM bytes are checked before Allegro reads them (src/frontend/lbm_check.cpp):
// 0 for a FORM PBM, 8 planes, BMHD first, CMAP, BODY last, even width >= min_w, height >= min_h.
#define BOBS_W   416
#define BOBS_H   240
#define BLOCKS_W 320
#define BLOCKS_H 232
#define FONT_W   260
#define FONT_H   144
#define TITLE_W  320
#define TITLE_H  256
int  lbm_check(const unsigned char *data, long size, int min_w, int min_h);
// The samples' WAV bytes likewise (src/frontend/wav_check.cpp): 0 for RIFF WAVE with PCM "fmt "
// (1 or 2 channels, 8 or 16 bits) before a "data" chunk that lies within the bytes.
int  wav_check(const unsigned char *data, long size);

// The program's own files (src/frontend/files.cpp). Only regular files are opened: a FIFO or
// a device in a file's place counts as missing and never blocks. A save writes a new file of
// a name of its own beside the old one, checks every write, flushes it, renames it over the old
// one and flushes the folder; where the folder refuses that (a sticky shared folder), the file
// is rewritten in place. Links are followed only when they are the player's own or root's. A
// save or lock gives 0 (a descriptor), or -1 with the old file as it was and file_failure()
// saying why.
int       regular_file(const char *path);                       // 1 when path is (or links to) a regular file
int       open_regular(const char *path);                       // a descriptor for reading, or -1
int       open_own(const char *path);                           // the same through the links a save follows
PACKFILE *pack_open_regular(const char *path, const char *mode); // pack_fopen for reading, regular files only
int       save_file(const char *path, const void *data, long size);
int       save_packed(const char *path, const void *data, long size);   // packed under the current password
int       lock_file(const char *path, int (*pause)(void));      // exclusive lock beside the file, tried until pause() gives nonzero
void      unlock_file(int fd);
void      remove_stale_temporaries(const char *path);           // of saves killed before their rename; under the lock
int       keep_aside(const char *path, char *kept, size_t size); // renamed to path.bad (.bad.1 ...), never over another
const char *file_failure(void);                                 // why the last save, lock or keep_aside failed

// F12's picture of the frame (src/frontend/snapshot.cpp), saved as above: 0, or -1 with a message on stderr.
#define SNAPSHOT_FILE "snapshot.bmp"
int save_snapshot(BITMAP *frame, const RGB *p);

// Text and message box (src/frontend/text.cpp).
int  teksti(BITMAP *bitmap, const char *text, int x, int y);
int  tekstil(BITMAP *bitmap, const char *text, int x, int y, int length);
void window(const char *text, int wait);
void vvsync(void);          // the one wait of every loop: the next 70 Hz tick

// A press of a key that toggles a setting (J, M): 1 in the frame the key goes down, 0 in the
// frames it stays held (src/frontend/presses.cpp). A press lasts several frames.
int  key_press(int scancode);

// Title menu (src/frontend/menu.cpp); returns when X is pressed.
void title_menu(void);
void toggle_joystick(void);

// Sound device question (src/frontend/sound_setup.cpp): 0 to go on, -1 to end the program.
int sound_setup(void);
extern int (*sound_keys_hook)(char *buf, int size);  // tests: the key presses instead of the console
extern int (*sound_install_hook)(int driver);        // tests: instead of install_sound(driver, MIDI_NONE)

// Information screen (src/frontend/information.cpp).
void information(void);

// Hall of fame (src/frontend/hiscore.cpp).
struct hiscore_entry {
    char    name[32];
    int32_t items;
    int32_t rooms;
    int32_t time;
};
static_assert(sizeof(hiscore_entry) == 44, "hall of fame records are 44 bytes");
void hiscore(int mode);

/* ---------------------------------------------------------------- world */

// Map (src/world/map.cpp).
extern unsigned char map[MAP_SIZE];
int get_map(int index);
int get_block(int col, int row, int room);

// Block table (src/world/blocks.cpp).
struct BLOCKDAT {
    int background;     // BACK_: what the cell does to a player whose feet are in it
    int passable;       // PASS_: whether it stops the side and head probes
    int kind;           // KIND_: what touching or standing on it does
    int ramp;           // RAMP_: a slope, and which way it rises
    int layer;          // LAYER_: the drawing pass (read from entry v - 1 for cell value v)
};
enum {
    BACK_FLOOR = 0,     // a solid top: stood on, ends a fall
    BACK_AIR = 1,       // starts a fall
    BACK_HOVER = 10,    // passed through by a fall, but no fall starts on it
};
enum {
    PASS_WALL = 0,      // stops him; every other value lets him through
    PASS_OPEN = 1,
    PASS_START = 9,     // nasty starts and markers, open like PASS_OPEN
};
enum {
    KIND_PLAIN = 0,
    KIND_ITEM = 1,              // collected at a touch
    KIND_DEADLY = 2,            // kills at a touch
    KIND_CONVEYOR_RIGHT = 3,    // carries whoever stands on it a pixel a frame
    KIND_CONVEYOR_LEFT = 4,
    KIND_TORCH = 5,             // the torch's own kind, which nothing reads
};
enum {
    RAMP_NONE = 0,
    RAMP_UP_LEFT = 1,
    RAMP_UP_RIGHT = 2,
};
enum {
    LAYER_FRONT = 0,    // drawn after the sprites
    LAYER_BACK = 1,     // drawn before them
};
extern BLOCKDAT block[256];
extern int blokki;
void makeblock(int background, int passable, int kind, int layer);
void init_blockdat(void);

// The game's pseudo-random generator, 4.3BSD random (src/world/random.cpp).
void gwk_srandom(unsigned int seed);
long gwk_random(void);

// Room drawing and animated tiles (src/world/draw.cpp, tiles.cpp).
extern unsigned char vari[1400];
void re_vari(void);
void skrollaa(void);
void scroll_block(int x, int y, int dx, int dy);
void draw_map(int layer);
bool is_invisible(int value);         // nasty start and marker cells, which are never drawn
// masked_blit, faster for 8-bit memory bitmaps (src/world/copy.cpp).
void masked_copy(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h);
// The room's cells as masked_copy draws them, faster (masked_tile in src/world/tile.h), for a
// pair of bitmaps that tiles_plain accepts: 8-bit memory bitmaps with rows 320 bytes apart,
// the target clipped to itself, both at least 320x200. tile_opaque: the 8x8 tile at (sx, sy)
// has no pixel of colour 0.
bool tiles_plain(BITMAP *src, BITMAP *dst);
void copy_block(BITMAP *b, int sx, int sy, int dx, int dy, int w, int h);   // blit(b, b, ...), faster
bool tile_opaque(BITMAP *src, int sx, int sy);

// Nasties (src/world/nasties.cpp).
struct NASTA {
    int x;
    int y;
    int dx;
    int dy;
    int type;
};
extern NASTA nasta[NASTA_SLOTS];
extern int frame[40];
extern int mir[40];
void init_frames(void);
void clear_nastas(void);
int  add_nasta(int x, int y, int type);
void set_nastas(void);
int  nasty_start_type(int value);     // the type a start cell places, 0 for other cells
void move_nastas(void);
// Where a nasty is drawn and tested in this frame (tick, zarno.room): the size x size square
// at (sx, sy) of the sprite sheet, at (x, y) of the screen.
struct NastySprite {
    int sx, sy;
    int x, y;
    int size;
};
NastySprite nasty_sprite(const NASTA *n);

/* ---------------------------------------------------------------- play */

// The player record (src/play/zarno.cpp), fields in their fixed order.
struct ZARNO {
    int x, y;
    int walkframe;
    int lives;
    int airborne;
    int aircount;
    int items;
    int rooms;
    int dir;
    int footcol, footrow;
    int rightcol, leftcol;
    int bodyrow, headrow;
    int foot, footup, footleft, footright;
    int headidx, rightidx, leftidx;
    int xoff;
    int roombase;
    int vy;
    int airanim;
    int vx;
    int dead;
    int respawnx, respawny;
    int time;
    unsigned char right, left, jump;
    int room;
    int visited[ROOM_COUNT];
};
extern ZARNO zarno;

// Which way he faces (ZARNO::dir), also the first of his four walk frames in the sheet's row.
enum { DIR_RIGHT = 1, DIR_LEFT = 5 };

// The fatal fall: a landing kills when the fall counter is above FATAL_AIRCOUNT, except on
// the cushion, cell value SAFE_LANDING. The game, the replay's events and the checker ask this.
enum { FATAL_AIRCOUNT = 40, SAFE_LANDING = 80 };
inline bool fatal_landing(int aircount, int foot)
{
    return aircount > FATAL_AIRCOUNT && foot != SAFE_LANDING;
}
extern int tick;            // frame counter of the game loop, 0..15

void init_zarno(void);
void zarno_probe(void);
void zarno_move(void);
void zarno_jump(void);
void zarno_muck(void);
void zarno_exit(void);
void zarno_scan(void);
void zarno_die(void);
int  zarno_frame_x(void);   // x of the player's sprite frame in row 32 of the sprite sheet
void draw_zarno(void);

// The seven colours that palette entry 15 flashes through (src/play/game.cpp).
extern const RGB flash_colours[7];

// Game loop (src/play/game.cpp, status.cpp) and completion (src/play/hinner.cpp).
int  game(void);
void draw_status(void);
void hinner(void);
