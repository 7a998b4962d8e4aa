// e2e_wm: the little a window manager does that the end-to-end tests look at.
// SPDX-License-Identifier: MIT
//
// Usage: e2e_wm watch          redirects the root window's children: each window that asks to be
//                              mapped is printed as "map ID NAME CLASS", with the class it has at
//                              that moment, and "hints ID ICON NET_ICON PID NET_NAME": 1 or 0 for
//                              an icon pixmap and mask in WM_HINTS, the sizes of _NET_WM_ICON
//                              ("16,32" or "-"), _NET_WM_PID (or "-") and _NET_WM_NAME (UTF-8,
//                              or "-"), then mapped; sizes and places are granted as asked.
//                              Runs until it is killed.
//        e2e_wm close ID       sends ID the close button's WM_DELETE_WINDOW.
//        e2e_wm grab ID X Y W H    writes that part of window ID as a binary PPM to standard
//                              output: a part of a window too large for ImageMagick's limits.
//        e2e_wm stall ID MS    sends ID an Expose and holds the server grabbed for MS milliseconds,
//                              as a window manager does while it drags a window: a client that
//                              waits on a round trip meanwhile waits all that time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <time.h>

static int refused(Display *, XErrorEvent *e)
{
    if (e->error_code == BadAccess) {
        fprintf(stderr, "e2e_wm: another window manager runs\n");
        exit(1);
    }
    return 0;   // a window gone meanwhile
}

// A property of 32-bit items as Xlib hands them over, in longs; empty when it is not set.
static std::vector<unsigned long> cardinals(Display *d, Window w, const char *name)
{
    std::vector<unsigned long> v;
    Atom type;
    int format;
    unsigned long n = 0, left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1L << 24, False, XA_CARDINAL, &type, &format, &n,
                           &left, &data) == Success && data && format == 32)
        v.assign((unsigned long *)data, (unsigned long *)data + n);
    if (data)
        XFree(data);
    return v;
}

static void print_hints(Display *d, Window w)
{
    XWMHints *h = XGetWMHints(d, w);
    int icon = h && (h->flags & IconPixmapHint) && (h->flags & IconMaskHint) && h->icon_pixmap && h->icon_mask;
    if (h)
        XFree(h);
    std::string sizes;
    std::vector<unsigned long> icon_data = cardinals(d, w, "_NET_WM_ICON");
    for (size_t at = 0; at + 2 <= icon_data.size(); at += 2 + icon_data[at] * icon_data[at + 1])
        sizes += (sizes.empty() ? "" : ",") + std::to_string(icon_data[at]) + "x" + std::to_string(icon_data[at + 1]);
    std::vector<unsigned long> pid = cardinals(d, w, "_NET_WM_PID");
    std::string name = "-";
    Atom type;
    int format;
    unsigned long n = 0, left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &left, &data) == Success &&
        data && format == 8 && n > 0)
        name.assign((const char *)data, n);
    if (data)
        XFree(data);
    printf("hints %lu %d %s %s %s\n", (unsigned long)w, icon, sizes.empty() ? "-" : sizes.c_str(),
           pid.empty() ? "-" : std::to_string(pid[0]).c_str(), name.c_str());
}

static int watch(Display *d)
{
    XSetErrorHandler(refused);
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapRequest) {
            XClassHint hint = { nullptr, nullptr };
            XGetClassHint(d, e.xmaprequest.window, &hint);
            printf("map %lu %s %s\n", (unsigned long)e.xmaprequest.window, hint.res_name ? hint.res_name : "-",
                   hint.res_class ? hint.res_class : "-");
            fflush(stdout);
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
            print_hints(d, e.xmaprequest.window);
            fflush(stdout);
            XMapWindow(d, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
            XConfigureRequestEvent &r = e.xconfigurerequest;
            XWindowChanges c = {};
            c.x = r.x;
            c.y = r.y;
            c.width = r.width;
            c.height = r.height;
            c.border_width = r.border_width;
            c.sibling = r.above;
            c.stack_mode = r.detail;
            XConfigureWindow(d, r.window, (unsigned)r.value_mask, &c);
        }
    }
}

static int close_window(Display *d, Window w)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    return 0;
}

static int stall(Display *d, Window w, long ms)
{
    XEvent e = {};
    e.xexpose.type = Expose;
    e.xexpose.window = w;
    e.xexpose.width = e.xexpose.height = 1;
    XSendEvent(d, w, False, ExposureMask, &e);
    XGrabServer(d);
    XSync(d, False);
    timespec t = { ms / 1000, (ms % 1000) * 1000000L };
    nanosleep(&t, nullptr);
    XUngrabServer(d);
    XSync(d, False);
    return 0;
}

static int grab(Display *d, Window w, int x, int y, int width, int height)
{
    XImage *im = XGetImage(d, w, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!im) {
        fprintf(stderr, "e2e_wm: cannot read the window\n");
        return 1;
    }
    printf("P6\n%d %d\n255\n", width, height);
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) {
            unsigned long p = XGetPixel(im, i, j);
            putchar((int)((p & im->red_mask) >> __builtin_ctzl(im->red_mask)));
            putchar((int)((p & im->green_mask) >> __builtin_ctzl(im->green_mask)));
            putchar((int)((p & im->blue_mask) >> __builtin_ctzl(im->blue_mask)));
        }
    XDestroyImage(im);
    return 0;
}

int main(int argc, char **argv)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "e2e_wm: no display\n");
        return 1;
    }
    if (argc == 2 && strcmp(argv[1], "watch") == 0)
        return watch(d);
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        return close_window(d, (Window)strtoul(argv[2], nullptr, 0));
    if (argc == 7 && strcmp(argv[1], "grab") == 0)
        return grab(d, (Window)strtoul(argv[2], nullptr, 0), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    if (argc == 4 && strcmp(argv[1], "stall") == 0)
        return stall(d, (Window)strtoul(argv[2], nullptr, 0), strtol(argv[3], nullptr, 10));
    fprintf(stderr, "usage: e2e_wm watch | e2e_wm close WINDOW | e2e_wm grab WINDOW X Y W H | e2e_wm stall WINDOW MS\n");
    return 2;
}
