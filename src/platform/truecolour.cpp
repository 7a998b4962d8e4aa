// The true-colour present: the 8-bit frame scaled and put through our own palette in one pass.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <xalleg.h>
#include <string.h>

// Where the frames are written: nowhere (the library serves), a memory bitmap of 15, 16 or 32
// bits (tests), or the X server's image of the window. The X11 driver keeps an 8-bit screen
// for us in that image and converts every change into it, the whole window at every change of
// colour; writing the image ourselves leaves the 8-bit screen aside, and memory with it.
enum { NONE, MEMORY, XIMAGE };

static int mode = NONE;
static BITMAP *target = nullptr;      // the screen, or a memory bitmap
static int depth = 0;                 // bits per pixel written: 16 or 32
static uint32_t colour[PAL_SIZE];     // each palette entry as a pixel of the target
static const RGB *palette = nullptr;  // the entries the colours come from (shown_pal)

// The frame the target shows and where. Only what differs from it is written again: a frame
// of play changes a few sprites and tiles, and a change of colours only the pixels of those
// colours.
static BITMAP *last = nullptr;
static BITMAP *own_last = nullptr;    // `last` when the library keeps no 8-bit screen of the frame's size
static int last_x, last_y, last_scale;
static bool shown = false;            // `last` is on the target
static bool whole = true;             // the target holds nothing of it: write every pixel
static bool recoloured[PAL_SIZE];     // entries whose colour changed since it was written
static int recolour_count = 0;

// The 0..63 components spread over 0..255 as the library's 8-bit window spreads them, so the
// picture is the same to the last bit.
static int spread(int c)
{
    return (c << 2) | (c >> 4);
}

// The image's pixel format, from its colour masks: a component of 8 bits is shifted into
// place, a narrower one loses its low bits.
struct channel {
    int shift, bits;
};
static channel red, green, blue;

static channel from_mask(unsigned long m)
{
    channel c = { 0, 0 };
    while (m && !(m & 1)) {
        m >>= 1;
        c.shift++;
    }
    while (m & 1) {
        m >>= 1;
        c.bits++;
    }
    return c;
}

static uint32_t place(int v, channel c)
{
    return c.bits >= 8 ? (uint32_t)v << (c.shift + c.bits - 8) : (uint32_t)(v >> (8 - c.bits)) << c.shift;
}

static uint32_t pixel(const RGB &c)
{
    int r = spread(c.r & 63), g = spread(c.g & 63), b = spread(c.b & 63);
    if (mode == MEMORY)
        return (uint32_t)makecol_depth(bitmap_color_depth(target), r, g, b);
    return place(r, red) | place(g, green) | place(b, blue);
}

void detach_truecolour(void)
{
    target = nullptr;
    last = nullptr;
    mode = NONE;
    shown = false;
}

// Serves `t`: a memory bitmap of 15, 16 or 32 bits, or the screen when it is the X11
// driver's 8-bit screen on a true-colour window of 16 or 32 bits a pixel. 0, or -1 when
// the library's own path must serve.
int attach_truecolour(BITMAP *t, const RGB *p)
{
    detach_truecolour();
    if (!t)
        return -1;
    if (is_memory_bitmap(t)) {
        int d = bitmap_color_depth(t);
        if (d != 15 && d != 16 && d != 32)
            return -1;
        depth = d == 32 ? 32 : 16;
        mode = MEMORY;
    } else if (t == screen && bitmap_color_depth(t) == 8 && _xwin.display && _xwin.ximage && _xwin.buffer_line
               && !_xwin.matching_formats && _xwin.visual_is_truecolor
               && (_xwin.ximage->bits_per_pixel == 16 || _xwin.ximage->bits_per_pixel == 32)
               && _xwin.buffer_line[0] == (unsigned char *)_xwin.ximage->data) {
        depth = _xwin.ximage->bits_per_pixel;
        red = from_mask(_xwin.ximage->red_mask);
        green = from_mask(_xwin.ximage->green_mask);
        blue = from_mask(_xwin.ximage->blue_mask);
        mode = XIMAGE;
    } else {
        return -1;
    }
    // A window the server scales has an 8-bit screen of the frame's size that nothing else
    // draws on: it holds the frame last shown, and no copy of our own is needed.
    if (mode == XIMAGE && t->w == SCREEN_W_PX && t->h == SCREEN_H_PX) {
        last = t;
    } else {
        if (!own_last && !(own_last = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX))) {
            mode = NONE;
            return -1;
        }
        last = own_last;
    }
    target = t;
    palette = p;
    for (int i = 0; i < PAL_SIZE; i++)
        colour[i] = pixel(p[i]);
    whole = true;
    return 0;
}

int truecolour_active(void)
{
    return mode != NONE;
}

// Entries from..to of the palette changed: the frame on the target shows them at the next
// present, or at the next tick when no frame comes.
void truecolour_colours(int from, int to)
{
    if (mode == NONE)
        return;
    for (int i = from; i <= to; i++) {
        uint32_t c = pixel(palette[i]);
        if (c == colour[i])
            continue;
        colour[i] = c;
        if (!recoloured[i]) {
            recoloured[i] = true;
            recolour_count++;
        }
    }
}

static unsigned char *row(int y)
{
    return mode == XIMAGE ? _xwin.buffer_line[y] : target->line[y];
}

// Source pixels x0..x1 - 1 of row y of `last`, each as an s x s square.
template <typename P>
static void write_span(int y, int x0, int x1)
{
    int s = last_scale, top = last_y + y * s;
    const unsigned char *src = last->line[y];
    P *first = (P *)row(top) + last_x + x0 * s;
    P *d = first;
    switch (s) {
    case 1:
        for (int x = x0; x < x1; x++)
            *d++ = (P)colour[src[x]];
        break;
    case 2:
        for (int x = x0; x < x1; x++, d += 2)
            d[0] = d[1] = (P)colour[src[x]];
        break;
    case 3:
        for (int x = x0; x < x1; x++, d += 3)
            d[0] = d[1] = d[2] = (P)colour[src[x]];
        break;
    default:
        for (int x = x0; x < x1; x++) {
            P c = (P)colour[src[x]];
            for (int k = 0; k < s; k++)
                *d++ = c;
        }
    }
    for (int k = 1; k < s; k++)
        memcpy((P *)row(top + k) + last_x + x0 * s, first, (size_t)(x1 - x0) * s * sizeof(P));
}

// Whether row r shows one of the entries whose colour changed; a flash changes one to three
// entries, looked for with memchr.
static int few_entries[4], few_count;

static bool has_recoloured(const unsigned char *r)
{
    if (few_count > 0) {
        for (int k = 0; k < few_count; k++)
            if (memchr(r, few_entries[k], SCREEN_W_PX))
                return true;
        return false;
    }
    for (int i = 0; i < SCREEN_W_PX; i++)
        if (recoloured[r[i]])
            return true;
    return false;
}

static void list_few_recoloured(void)
{
    few_count = 0;
    if (recolour_count <= 4)
        for (int i = 0; i < PAL_SIZE; i++)
            if (recoloured[i])
                few_entries[few_count++] = i;
}

static void clear_recoloured(void)
{
    for (int i = 0; recolour_count > 0 && i < PAL_SIZE; i++)
        if (recoloured[i]) {
            recoloured[i] = false;
            recolour_count--;
        }
}

static int target_w(void)
{
    return mode == XIMAGE ? _xwin.ximage->width : target->w;
}

static int target_h(void)
{
    return mode == XIMAGE ? _xwin.ximage->height : target->h;
}

// Around a frame smaller than the target (full screen) the library's screen was cleared to
// colour 0: those pixels show entry 0 of the palette as the frame's own do.
template <typename P>
static void write_border(void)
{
    int w = target_w(), h = target_h();
    int fw = SCREEN_W_PX * last_scale, fh = SCREEN_H_PX * last_scale;
    P c = (P)colour[0];
    for (int y = 0; y < h; y++) {
        P *d = (P *)row(y);
        bool inside = y >= last_y && y < last_y + fh;
        for (int x = 0; x < w; x++)
            if (!inside || x < last_x || x >= last_x + fw)
                d[x] = c;
    }
}

static bool has_border(void)
{
    return last_x > 0 || last_y > 0 || SCREEN_W_PX * last_scale < target_w() || SCREEN_H_PX * last_scale < target_h();
}

// The border, when the target holds nothing yet or entry 0 changed; whether it was written.
static bool show_border(void)
{
    if (!((whole || recoloured[0]) && has_border()))
        return false;
    if (depth == 32)
        write_border<uint32_t>();
    else
        write_border<uint16_t>();
    return true;
}

// What changed is found and sent cell by cell: 8x8 pixels, as the rooms are drawn. A frame of
// play changes a few sprites' cells and the flashing items', spread over the screen: sent as
// one box they would carry much of the screen that did not change. Within a cell only the rows
// of 8 pixels that changed are written: every pixel written into the server's image is a store
// the server's side of the memory must see again.
static const int CELL = 8, CELLS_X = SCREEN_W_PX / CELL, CELLS_Y = SCREEN_H_PX / CELL;

static frame_box boxes[CELLS_Y * CELLS_X];
static int box_count;

static uint64_t word(const unsigned char *p)
{
    uint64_t w;
    memcpy(&w, p, sizeof w);
    return w;
}

// The eight-pixel pieces of row y that differ from `last`, or that show a colour that changed.
static uint64_t changed_in_row(BITMAP *frame, int y)
{
    uint64_t bits = 0;
    const unsigned char *now = frame ? frame->line[y] : last->line[y];
    if (frame && memcmp(now, last->line[y], SCREEN_W_PX) != 0) {
        const unsigned char *was = last->line[y];
        for (int c = 0; c < CELLS_X; c++)
            if (word(now + c * CELL) != word(was + c * CELL))
                bits |= 1ull << c;
    }
    if (recolour_count > 0 && has_recoloured(now))
        for (int c = 0; c < CELLS_X; c++)
            for (int i = 0; i < CELL && !(bits >> c & 1); i++)
                if (recoloured[now[c * CELL + i]])
                    bits |= 1ull << c;
    return bits;
}

// A run of cells x0..x1 of one row of cells, as a box: the box of the row above grows down
// when it covers the same cells.
static void add_box(int x0, int x1, int cy)
{
    frame_box b = { x0 * CELL, cy * CELL, (x1 - x0) * CELL, CELL };
    for (int i = 0; i < box_count; i++)
        if (boxes[i].y + boxes[i].h == b.y && boxes[i].x == b.x && boxes[i].w == b.w) {
            boxes[i].h += CELL;
            return;
        }
    boxes[box_count++] = b;
}

// Each run of set bits of `bits`, from the lowest: f(first, one past the last).
template <typename F>
static void each_run(uint64_t bits, F f)
{
    for (int c = 0; c < CELLS_X; c++) {
        if (!(bits >> c & 1))
            continue;
        int first = c;
        while (c < CELLS_X && (bits >> c & 1))
            c++;
        f(first, c);
    }
}

// The pieces that changed brought to `frame` (nullptr: `last` in the new colours) on the
// target and in `last`, and their cells listed as boxes.
static void write_cells(BITMAP *frame)
{
    const uint64_t all = (1ull << CELLS_X) - 1;
    box_count = 0;
    for (int cy = 0; cy < CELLS_Y; cy++) {
        uint64_t cells = 0;                  // bit c: the cell to send
        for (int y = cy * CELL; y < cy * CELL + CELL; y++) {
            uint64_t pieces = whole ? all : changed_in_row(frame, y);   // bit c: pixels 8c..8c+7
            cells |= pieces;
            each_run(pieces, [&](int x0, int x1) {
                if (frame)
                    memcpy(last->line[y] + x0 * CELL, frame->line[y] + x0 * CELL, (x1 - x0) * CELL);
                if (depth == 32)
                    write_span<uint32_t>(y, x0 * CELL, x1 * CELL);
                else
                    write_span<uint16_t>(y, x0 * CELL, x1 * CELL);
            });
        }
        each_run(cells, [&](int x0, int x1) { add_box(x0, x1, cy); });
    }
}

// The boxes that changed, from the X server's image to the window (the whole target after a
// border). A window the server scales is drawn whole again when `all`: its first frame, or a
// change of the colour around the frame.
static void put_image(bool border, bool all)
{
    if (mode != XIMAGE)
        return;
    if (render_active()) {
        render_put(boxes, box_count, all, colour[0]);
        return;
    }
    int s = last_scale;
    frame_box whole_target = { 0, 0, target_w(), target_h() };
    for (int i = 0; i < (border ? 1 : box_count); i++) {
        frame_box b = border ? whole_target
                             : frame_box{ last_x + boxes[i].x * s, last_y + boxes[i].y * s, boxes[i].w * s, boxes[i].h * s };
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
        if (_xwin.use_shm)
            XShmPutImage(_xwin.display, _xwin.window, _xwin.gc, _xwin.ximage, b.x, b.y, b.x, b.y, b.w, b.h, False);
        else
#endif
            XPutImage(_xwin.display, _xwin.window, _xwin.gc, _xwin.ximage, b.x, b.y, b.x, b.y, b.w, b.h);
    }
    XFlush(_xwin.display);
}

// Brings the target to `frame` (nullptr: to `last` in the new colours) and hands the part
// that changed to the window.
static void show(BITMAP *frame)
{
    int s = last_scale;
    if (last_x < 0 || last_y < 0 || last_x + SCREEN_W_PX * s > target_w() || last_y + SCREEN_H_PX * s > target_h())
        return;
    list_few_recoloured();
    if (mode == XIMAGE)
        XLOCK();
    bool all = whole || recoloured[0];
    bool border = show_border();
    write_cells(frame);
    clear_recoloured();
    whole = false;
    put_image(border, all);
    if (mode == XIMAGE)
        XUNLOCK();
}

// Shows `frame` (320x200, 8 bits) at (x, y) of the target, each pixel a square of `s`.
void present_truecolour(BITMAP *frame, int x, int y, int s)
{
    if (mode == NONE || !frame)
        return;
    s = s < 1 ? 1 : s;
    if (!shown || x != last_x || y != last_y || s != last_scale)
        whole = true;
    last_x = x;
    last_y = y;
    last_scale = s;
    shown = true;
    show(frame);
}

int truecolour_boxes(const frame_box **b)
{
    *b = boxes;
    return box_count;
}

// Called at every tick: after a change of colours with no frame shown since, the last frame
// is shown again in the new colours, as a hardware palette would have shown it at once (the
// death flash changes entries 49..51 over an unchanged frame).
void refresh_truecolour(void)
{
    if (mode != NONE && shown && recolour_count > 0)
        show(nullptr);
}
