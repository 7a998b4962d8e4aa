// The window scaled by the X server: the frame's 320x200 image goes to the server as it is, and
// the server draws it into the window at the window's scale.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <xalleg.h>
#include <X11/extensions/Xrender.h>
#include <initializer_list>

// Scaling the frame ourselves would write nine pixels into the window's image for every one
// that changed, and keep an image of the whole window shared with the server. Through the
// RENDER extension the image stays at 320x200: what changed is copied into a picture the server
// keeps (`frame`), and composited from there into the window through a transform that scales
// it by a whole number with the nearest pixel, so every pixel comes out as the one scaled here
// would have.

static bool active = false;
static Pixmap pixmap = None;
static Picture frame = None, window = None;
static GC border_gc = None;
static int scale = 1, frame_x = 0, frame_y = 0, window_w = 0, window_h = 0;
static bool frame_ready = false;      // the picture holds a whole frame
static unsigned long border = 0;      // the pixel the window shows around the frame
static void (*library_redrawer)(int, int, int, int) = nullptr;

// Xlib ends the program at an X error; while the scaled window is set up, an error means
// only that the library's own window must serve.
static bool setup_failed = false;
static int note_error(Display *, XErrorEvent *)
{
    setup_failed = true;
    return 0;
}

static bool server_renders(void)
{
    int event, error;
    return XRenderQueryExtension(_xwin.display, &event, &error) && XRenderFindVisualFormat(_xwin.display, _xwin.visual);
}

// The part of the window outside the frame, in the border's colour.
static void fill_border(int x, int y, int w, int h)
{
    int fw = SCREEN_W_PX * scale, fh = SCREEN_H_PX * scale;
    XRectangle r[4];
    int n = 0;
    auto add = [&](int rx, int ry, int rw, int rh) {
        // clipped to the area asked for
        int x0 = rx > x ? rx : x, y0 = ry > y ? ry : y;
        int x1 = rx + rw < x + w ? rx + rw : x + w, y1 = ry + rh < y + h ? ry + rh : y + h;
        if (x1 > x0 && y1 > y0)
            r[n++] = { (short)x0, (short)y0, (unsigned short)(x1 - x0), (unsigned short)(y1 - y0) };
    };
    add(0, 0, window_w, frame_y);                                          // above
    add(0, frame_y + fh, window_w, window_h - frame_y - fh);               // below
    add(0, frame_y, frame_x, fh);                                          // left
    add(frame_x + fw, frame_y, window_w - frame_x - fw, fh);               // right
    if (n > 0) {
        XSetForeground(_xwin.display, border_gc, border);
        XFillRectangles(_xwin.display, _xwin.window, border_gc, r, n);
    }
}

// Window pixels x, y, w, h drawn again from the picture: the frame's part scaled, the rest the
// border. Before a whole frame is there the window shows the border's colour.
static void draw_window(int x, int y, int w, int h)
{
    if (!frame_ready) {
        XSetForeground(_xwin.display, border_gc, border);
        XFillRectangle(_xwin.display, _xwin.window, border_gc, x, y, (unsigned)w, (unsigned)h);
        return;
    }
    fill_border(x, y, w, h);
    int x0 = x > frame_x ? x : frame_x, y0 = y > frame_y ? y : frame_y;
    int x1 = x + w, y1 = y + h;
    x1 = x1 < frame_x + SCREEN_W_PX * scale ? x1 : frame_x + SCREEN_W_PX * scale;
    y1 = y1 < frame_y + SCREEN_H_PX * scale ? y1 : frame_y + SCREEN_H_PX * scale;
    if (x1 > x0 && y1 > y0)
        XRenderComposite(_xwin.display, PictOpSrc, frame, None, window, x0 - frame_x, y0 - frame_y, 0, 0, x0, y0,
                         (unsigned)(x1 - x0), (unsigned)(y1 - y0));
}

// The library calls this for the parts of the window the server asks to see again, and after
// its own drawing on the screen (there is none while this serves).
static void redraw(int x, int y, int w, int h)
{
    if (active)
        draw_window(x, y, w, h);
    else if (library_redrawer)
        library_redrawer(x, y, w, h);
}

void render_close(void)
{
    if (!active)
        return;
    XLOCK();
    XRenderFreePicture(_xwin.display, frame);
    XRenderFreePicture(_xwin.display, window);
    XFreePixmap(_xwin.display, pixmap);
    XFreeGC(_xwin.display, border_gc);
    XUNLOCK();
    frame = window = None;
    pixmap = None;
    border_gc = None;
    active = frame_ready = false;
}

int render_active(void)
{
    return active;
}

// An affine transform takes the server's fast path for scaling, which samples the source at
// (d + 1/2) * step + offset for the window's column d, in 16.16 fixed point, as the server's
// pixel library computes it (the point rounded to 1/65536, then one 1/65536 below it taken).
// 1/s is inexact in 16.16, so the step is off by up to 2^-17 a pixel and the error grows along
// a row; an offset in the middle of what every column allows keeps the nearest pixel right
// where one exists. The rows and columns of one frame are checked here, the longer way covering
// the shorter: `true` with step and offset when each of the 320 s columns samples column d / s.
static bool exact_steps(int s, XFixed *step, XFixed *offset)
{
    for (XFixed st : { (XFixed)((65536 + s / 2) / s), (XFixed)(65536 / s), (XFixed)(65536 / s + 1) }) {
        long long lo = -(1LL << 40), hi = 1LL << 40;
        long long half = (st + 1) / 2;   // (d + 1/2) * st rounded: d * st + (st + 1) / 2
        for (long long d = 0; d < (long long)SCREEN_W_PX * s; d++) {
            long long q = d / s, at = st * d + half;
            // q * 65536 <= at + offset - 1 < (q + 1) * 65536
            lo = q * 65536 + 1 - at > lo ? q * 65536 + 1 - at : lo;
            hi = (q + 1) * 65536 - at < hi ? (q + 1) * 65536 - at : hi;
        }
        if (lo <= hi) {
            *step = st;
            *offset = (XFixed)((lo + hi) / 2);
            return true;
        }
    }
    return false;
}

// The fast affine transform where it samples every pixel right (every scale to 14, and most
// above: 8K's 21 and 24 among them), else the exact projective form, slow as the server is at it.
static XTransform scale_transform(int s)
{
    XFixed step, offset;
    if (exact_steps(s, &step, &offset))
        return { { { step, 0, offset }, { 0, step, offset }, { 0, 0, XDoubleToFixed(1) } } };
    return { { { XDoubleToFixed(1), 0, 0 }, { 0, XDoubleToFixed(1), 0 }, { 0, 0, XDoubleToFixed(s) } } };
}

// The window is w x h: the frame at the largest whole scale that fits, centred on the border.
void render_fit(int w, int h)
{
    if (!active || w < 1 || h < 1)
        return;
    int s, x, y;
    fit_frame(w, h, &s, &x, &y);
    if (s == scale && x == frame_x && y == frame_y && w == window_w && h == window_h)
        return;
    scale = s;
    frame_x = x;
    frame_y = y;
    window_w = w;
    window_h = h;
    XLOCK();
    XTransform t = scale_transform(scale);
    XRenderSetPictureTransform(_xwin.display, frame, &t);
    XResizeWindow(_xwin.display, _xwin.window, (unsigned)w, (unsigned)h);
    draw_window(0, 0, w, h);
    XFlush(_xwin.display);
    XUNLOCK();
}

// The window asked to be w x h, and the frame fitted to that at once; a window manager that
// gives another size is followed when its size arrives.
void render_resize(int w, int h)
{
    if (!active)
        return;
    XLOCK();
    XResizeWindow(_xwin.display, _xwin.wm_window, (unsigned)w, (unsigned)h);
    XUNLOCK();
    render_fit(w, h);
}

// The window may take any size from one frame up (resized, maximized, full screen): each shows
// the frame at the largest whole scale that fits.
static void allow_any_size(void)
{
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PMinSize;
    hints->min_width = SCREEN_W_PX;
    hints->min_height = SCREEN_H_PX;
    XSetWMNormalHints(_xwin.display, _xwin.wm_window, hints);
    XFree(hints);
}

// After a mode set of 320x200: 0 once the server scales the window, -1 when it cannot (no
// RENDER, or no format for the window's visual) and the window stays as the library made it.
int render_open(void)
{
    render_close();
    if (!_xwin.display || !_xwin.window || !_xwin.ximage || _xwin.ximage->width != SCREEN_W_PX
        || _xwin.ximage->height != SCREEN_H_PX || !server_renders())
        return -1;
    XLOCK();
    Display *d = _xwin.display;
    XSync(d, False);
    setup_failed = false;
    int (*previous)(Display *, XErrorEvent *) = XSetErrorHandler(note_error);
    XRenderPictFormat *format = XRenderFindVisualFormat(d, _xwin.visual);
    pixmap = XCreatePixmap(d, _xwin.window, SCREEN_W_PX, SCREEN_H_PX, (unsigned)_xwin.window_depth);
    frame = XRenderCreatePicture(d, pixmap, format, 0, nullptr);
    window = XRenderCreatePicture(d, _xwin.window, format, 0, nullptr);
    XRenderSetPictureFilter(d, frame, FilterNearest, nullptr, 0);
    border_gc = XCreateGC(d, _xwin.window, 0, nullptr);
    allow_any_size();
    XSync(d, False);
    if (setup_failed) {
        XRenderFreePicture(d, frame);
        XRenderFreePicture(d, window);
        XFreePixmap(d, pixmap);
        XFreeGC(d, border_gc);
        XSync(d, False);
    }
    XSetErrorHandler(previous);
    XUNLOCK();
    if (setup_failed) {
        frame = window = None;
        pixmap = None;
        border_gc = None;
        return -1;
    }
    if (_xwin_window_redrawer != redraw) {
        library_redrawer = _xwin_window_redrawer;
        _xwin_window_redrawer = redraw;
    }
    active = true;
    frame_ready = false;
    scale = 1;
    frame_x = frame_y = 0;
    window_w = SCREEN_W_PX;
    window_h = SCREEN_H_PX;
    return 0;
}

// Boxes of the frame's image to the server, and from there scaled into the window; the whole
// window again when `all` (the first frame, or the border's colour changed). Called with the
// display locked.
void render_put(const frame_box *b, int n, bool all, unsigned long border_pixel)
{
    Display *d = _xwin.display;
    border = border_pixel;
    // one copy of the rows that hold every box: the server copies at the frame's own size
    int top = SCREEN_H_PX, bottom = 0, left = SCREEN_W_PX, right = 0;
    for (int i = 0; i < n; i++) {
        top = b[i].y < top ? b[i].y : top;
        bottom = b[i].y + b[i].h > bottom ? b[i].y + b[i].h : bottom;
        left = b[i].x < left ? b[i].x : left;
        right = b[i].x + b[i].w > right ? b[i].x + b[i].w : right;
    }
    if (n > 0) {
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
        if (_xwin.use_shm)
            XShmPutImage(d, pixmap, _xwin.gc, _xwin.ximage, left, top, left, top, (unsigned)(right - left),
                         (unsigned)(bottom - top), False);
        else
#endif
            XPutImage(d, pixmap, _xwin.gc, _xwin.ximage, left, top, left, top, (unsigned)(right - left),
                      (unsigned)(bottom - top));
    }
    if (all) {
        frame_ready = frame_ready || (n == 1 && b[0].w == SCREEN_W_PX && b[0].h == SCREEN_H_PX);
        draw_window(0, 0, window_w, window_h);
    } else {
        for (int i = 0; i < n; i++)
            draw_window(frame_x + b[i].x * scale, frame_y + b[i].y * scale, b[i].w * scale, b[i].h * scale);
    }
    XFlush(d);
}
