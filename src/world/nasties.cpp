// The nasties: their frame table, their placement from a room's start cells and the step of a frame.
// SPDX-License-Identifier: MIT
#include "gwk.h"

NASTA nasta[NASTA_SLOTS];
int frame[40];
int mir[40];

// Animation modes of mir.
#define MODE_CYCLE  0   // four frames
#define MODE_FACING 1   // four frames facing right, the next four facing left
#define MODE_STILL  2   // one frame

#define BIG_ROOM    89  // the one room where type 23 is the large sprite
#define BIG_TYPE    23
#define BIG_X       288
#define BIG_Y       208
#define FEET_TYPE   11  // drawn with its position as feet point, like the player

// frame is the first frame number plus 1. Types 32..36 have no row: frame 0 and mode 0 make
// them cycle through -1 (nothing) and the player's first three walk frames.
static const struct {
    int type, frame, mir;
} FRAMES[] = {
    // type frame mir    start cell, frames
    {  1,  13, 0 },  // 17     12..15
    {  2,   9, 0 },  // 18      8..11
    {  3,  17, 0 },  // 19     16..19
    {  4,  25, 1 },  // 20     24..31
    {  5,  33, 1 },  // 21     32..39
    {  6,  41, 0 },  // 22     40..43
    {  7,  49, 1 },  // 23     48..55
    {  8,  57, 1 },  // 24     56..63
    {  9,  65, 0 },  // 25     64..67
    { 10,  73, 1 },  // 26     72..79
    { 11,   1, 1 },  // 50      0..7, the player's walk frames
    { 12,  81, 1 },  // 51     80..87
    { 13,  89, 1 },  // 52     88..95
    { 14,  97, 1 },  // 53     96..103
    { 15, 105, 0 },  // 54    104..107
    { 16, 113, 0 },  // 55    112..115
    { 17, 121, 0 },  // 56    120..123
    { 18, 129, 1 },  // 57    128..135
    { 19, 137, 0 },  // 58    136..139
    { 20, 145, 1 },  // 59    144..151
    { 21, 153, 2 },  // 100   152
    { 22, 154, 2 },  // 101   153
    { 23, 155, 2 },  // 102   154, the large sprite in room 89
    { 24, 156, 2 },  // 103   155
    { 25, 157, 2 },  // 104   156
    { 26, 158, 2 },  // 105   157
    { 27, 159, 2 },  // 106   158
    { 28, 160, 2 },  // 107   159
    { 29, 161, 1 },  // 134   160..167
    { 30, 169, 1 },  // 135   168..175
    { 31, 177, 1 },  // 136   176..183
};

// Markers by get_block result (cell value - 1): the step they give.
static const struct {
    int tile, dx, dy;
} MARKERS[] = {
    // tile  dx  dy     cell value
    {  26,   0, -1 },  // 27 slow up
    {  27,   0,  1 },  // 28 slow down
    {  28,   1,  0 },  // 29 slow right
    {  29,  -1,  0 },  // 30 slow left
    {  59,   0, -2 },  // 60 fast up
    {  60,   0,  2 },  // 61 fast down
    {  61,   2,  0 },  // 62 fast right
    {  62,  -2,  0 },  // 63 fast left
};
#define MARKER_COUNT ((int)(sizeof MARKERS / sizeof MARKERS[0]))
#define SLOW_MARKERS 4

static int find_marker(int tile, int from, int to)
{
    for (int m = from; m < to; m++)
        if (MARKERS[m].tile == tile)
            return m;
    return -1;
}

void init_frames(void)
{
    for (int t = 0; t < 40; t++)
        frame[t] = mir[t] = 0;
    for (const auto &r : FRAMES) {
        frame[r.type] = r.frame;
        mir[r.type] = r.mir;
    }
}

void clear_nastas(void)
{
    for (int i = 0; i < NASTA_SLOTS; i++)
        nasta[i].type = 0;
}

// A marker beside the start cell sets only its own component of the step; slow markers go
// first so a fast one overrides, and a horizontal with a vertical one makes a diagonal mover.
static void steer_from_neighbours(NASTA *n, int from, int to)
{
    static const int NEIGHBOURS[4][2] = {
        // dcol drow
        { -1,  0 },  // west
        {  1,  0 },  // east
        {  0, -1 },  // north
        {  0,  1 },  // south
    };
    for (const auto &d : NEIGHBOURS) {
        int m = find_marker(get_block(n->x / 8 + d[0], n->y / 8 + d[1], zarno.room), from, to);
        if (m < 0)
            continue;
        if (MARKERS[m].dx != 0)
            n->dx = MARKERS[m].dx;
        else
            n->dy = MARKERS[m].dy;
    }
}

int add_nasta(int x, int y, int type)
{
    int i = 0;
    while (i < NASTA_SLOTS && nasta[i].type != 0)
        i++;
    if (i == NASTA_SLOTS)
        return 0;
    NASTA *n = &nasta[i];
    n->type = type;
    n->x = x;
    n->y = y;
    n->dx = 0;
    n->dy = 0;
    steer_from_neighbours(n, 0, SLOW_MARKERS);
    steer_from_neighbours(n, SLOW_MARKERS, MARKER_COUNT);
    return 1;
}

// The nasty type a start cell places, 0 for any other cell; t is the cell value minus 1.
static int start_type(int t)
{
    if (t >= 16 && t <= 25)
        return t - 15;
    if (t >= 49 && t <= 58)
        return t - 38;
    if (t >= 99 && t <= 106)
        return t - 78;
    if (t >= 133 && t <= 140)
        return t - 104;
    return 0;
}

int nasty_start_type(int value)
{
    return start_type(value - 1);
}

// Column by column, each from the top; row 24 is never scanned, and past eight the rest of the
// room's start cells are ignored.
// Called at every respawn: a room of the map is read straight from its bytes, with the type of
// each cell value looked up; the table is start_type's, made once.
void set_nastas(void)
{
    clear_nastas();
    if (zarno.room < 0 || zarno.room >= ROOM_COUNT) {
        for (int col = 0; col < ROOM_COLS; col++)
            for (int row = 0; row < ROOM_ROWS - 1; row++) {
                int type = start_type(get_block(col, row, zarno.room));
                if (type > 0)
                    add_nasta(col * 8, row * 8, type);
            }
        return;
    }
    static unsigned char type_of[256];
    static bool made = false;
    if (!made) {
        for (int v = 0; v < 256; v++)
            type_of[v] = (unsigned char)start_type(v - 1);
        made = true;
    }
    const unsigned char *room = &map[zarno.room * ROOM_SIZE];
    for (int col = 0; col < ROOM_COLS; col++)
        for (int row = 0; row < ROOM_ROWS - 1; row++) {
            int type = type_of[room[row * ROOM_COLS + col]];
            if (type > 0)
                add_nasta(col * 8, row * 8, type);
        }
}

// The sprite sheet's frame f: three panels of 8 columns by 10 rows from y = 32, 144 pixels
// apart. f = -1 lands left of the sheet and so draws and touches nothing.
static void frame_position(int f, int *sx, int *sy)
{
    int sc = f, sr = 2;
    while (sc > 7) {
        sc -= 8;
        sr++;
    }
    if (sr > 21) {
        sc += 9;
        sr -= 10;
    }
    if (sr > 11) {
        sc += 9;
        sr -= 10;
    }
    *sx = 16 * sc;
    *sy = 16 * sr;
}

static int frame_number(const NASTA *n)
{
    int b = frame[n->type], phase = tick / 4;
    switch (mir[n->type]) {
    case MODE_FACING:
        return phase + b - 1 + (n->dx < 0 ? 4 : 0);
    case MODE_STILL:
        return b - 1;
    default:
        return phase + b - 1;
    }
}

NastySprite nasty_sprite(const NASTA *n)
{
    NastySprite sp;
    frame_position(frame_number(n), &sp.sx, &sp.sy);
    int ox = 0, oy = 0;
    if (n->type == FEET_TYPE) {
        ox = -8;
        oy = -16;
    }
    if (zarno.room == BIG_ROOM && n->type == BIG_TYPE) {
        sp.sx = BIG_X;
        sp.sy = BIG_Y;
        sp.size = 32;
        sp.x = n->x + ox - 8;
        sp.y = n->y + oy - 12;
    } else {
        sp.size = 16;
        sp.x = n->x + ox;
        sp.y = n->y + oy - 4;
    }
    return sp;
}

// Pixel by pixel against the player's frame as the previous frame left it; the outermost ring
// of the player's 16x16 frame never counts, and pixels off the sheet are transparent.
static void touch_test(int nx, int ny, int sx, int sy, int size)
{
    int px = zarno.x - 8, py = zarno.y - 20;
    int pfx = (zarno.dir + zarno.walkframe - 1) * 16;
    if (!(-size < nx - px && nx - px < 16 && -size < ny - py && ny - py < 16))
        return;
    for (int i = 0; i < size; i++)
        for (int j = 0; j < size; j++) {
            int X = nx + i, Y = ny + j;
            if (px < X && X < px + 15 && py < Y && Y < py + 15 && getpixel(sprites, sx + i, sy + j) > 0 &&
                getpixel(sprites, pfx + X - px, 32 + Y - py) > 0)
                zarno.dead = 1;
        }
}

// One frame of every active nasty, slot by slot: move, fall back in, steer, draw, touch.
void move_nastas(void)
{
    for (int i = 0; i < NASTA_SLOTS; i++) {
        NASTA *n = &nasta[i];
        if (n->type <= 0)
            continue;
        n->x += n->dx;
        n->y += n->dy;
        // fallen off the bottom: back in at a random column above the screen, step kept
        if (n->y > 200) {
            n->x = (int)(gwk_random() % 304);
            n->y = -(int)(gwk_random() % 200);
        }
        // the own cell, truncating toward zero; above the room it reads earlier rooms' bytes
        int m = find_marker(get_block(n->x / 8, n->y / 8, zarno.room), 0, MARKER_COUNT);
        if (m >= 0) {
            n->dx = MARKERS[m].dx;
            n->dy = MARKERS[m].dy;
        }
        NastySprite sp = nasty_sprite(n);
        masked_copy(sprites, bmp, sp.sx, sp.sy, sp.x, sp.y, sp.size, sp.size);
        touch_test(sp.x, sp.y, sp.sx, sp.sy, sp.size);
    }
}
