// The desktop around the window: Alt+Enter for full screen, the window manager's hints, and
// whether the window has lost the focus.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <allegro/internal/aintern.h>
#include <xalleg.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <atomic>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// The library's icon for the windows it creates (XPM data; its own unless set), and what
// writes the icon, the class and the title onto the window.
extern "C" {
extern void *allegro_icon;
extern void (*_xwin_window_defaultor)(void);
}

// Both are set from Allegro's input thread and read by the game's thread.
static std::atomic<int> fullscreen_wanted(0);
static std::atomic<int> focus_lost(0);
static std::atomic<int> focus_news(0);   // a focus event came since the server was last asked
static std::atomic<int> away(0);         // the server's answer then
static std::atomic<int> close_wanted(0);

static int (*chained_keyboard_callback)(int) = nullptr;

// Alt+Enter never reaches the key buffer, so the game's own keys and readkey loops do not see it.
// Whether Alt is down is read from the modifiers the server sent with this very key: the library
// copies them into key_shifts only after the callback, and the focus leaving with Alt down (an
// Alt+Tab) releases the key but leaves key_shifts with Alt until a key arrives with the focus back.
static int filter_key(int k)
{
    bool alt = (_key_shifts & KB_ALT_FLAG) != 0;
    if (alt && ((k >> 8) == KEY_ENTER || (k >> 8) == KEY_ENTER_PAD)) {
        fullscreen_wanted = 1;
        return 0;
    }
    return chained_keyboard_callback ? chained_keyboard_callback(k) : k;
}

int fullscreen_requested(void)
{
    return fullscreen_wanted.exchange(0);
}

void focus_changed(int in)
{
    focus_lost = !in;
    focus_news = 1;
}

static void switched_in(void)
{
    focus_changed(1);
}

static void switched_out(void)
{
    focus_changed(0);
}

// The window manager's close button: the program ends at the next tick.
static void close_button(void)
{
    close_wanted = 1;
}

int window_closed(void)
{
    return close_wanted;
}

static void set_window_defaults(void);
static void (*library_defaults)(void) = nullptr;

// Before the library starts, as it creates its window then: docks and task bars match the
// window to the desktop entry by its class, recorded as the window maps. The library's own
// icon never shows; set_window_icon gives the game's. The library writes its hints through
// _xwin_window_defaultor, which set_window_defaults takes over to add the desktop's own
// properties. Called by platform_prepare.
void prepare_window(void)
{
    allegro_icon = nullptr;
    xwin_set_window_name("grommelwick", "Grommelwick");
    if (_xwin_window_defaultor != set_window_defaults) {
        library_defaults = _xwin_window_defaultor;
        _xwin_window_defaultor = set_window_defaults;
    }
}

// The library opens X's input method for the keyboard, which reads the locale's whole table of
// compose sequences and keeps it for the run: half a megabyte in a UTF-8 locale. The game's
// font has only ASCII, and a name is typed a key at a time, so an empty table is used instead;
// a table of the player's own (XCOMPOSEFILE, ~/.XCompose) stays in use. Before the library starts.
// A table that is no regular file (a FIFO would block the start for good, a device or a
// folder reads as nothing) counts as absent.
static bool regular(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void prepare_keyboard(void)
{
    const char *named = getenv("XCOMPOSEFILE");
    if (regular(named))
        return;
    if (named)
        unsetenv("XCOMPOSEFILE");
    const char *home = getenv("HOME");
    std::string own = home ? std::string(home) + "/.XCompose" : std::string();
    if (!own.empty() && regular(own.c_str()))
        return;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
}

// The icon as XPM lines: two characters a colour, colour 0 transparent.
static std::vector<std::string> icon_lines;
static std::vector<char *> icon_data;
// The icon as _NET_WM_ICON holds it: per size its width, its height and its pixels as ARGB,
// each in a long (the 32-bit format of Xlib); colour 0 transparent.
static std::vector<unsigned long> net_icon;

static std::string colour_key(int i)
{
    static const char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+#";
    return std::string(1, DIGITS[i / 64]) + DIGITS[i % 64];
}

// 0..63 over 0..255, as the window shows the palette
static int spread(int c)
{
    c &= 63;
    return (c << 2) | (c >> 4);
}

void set_window_icon(BITMAP *picture, int scale, const RGB *p)
{
    if (!picture || bitmap_color_depth(picture) != 8 || scale < 1)
        return;
    int w = picture->w * scale, h = picture->h * scale;
    bool used[PAL_SIZE] = {};
    int colours = 0;
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++) {
            int c = getpixel(picture, x, y);
            colours += !used[c];
            used[c] = true;
        }
    icon_lines.clear();
    icon_lines.push_back(std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(colours) + " 2");
    for (int i = 0; i < PAL_SIZE; i++) {
        if (!used[i])
            continue;
        char rgb[16];
        snprintf(rgb, sizeof rgb, "#%02x%02x%02x", spread(p[i].r), spread(p[i].g),
                 spread(p[i].b));
        icon_lines.push_back(colour_key(i) + " c " + (i == 0 ? "None" : rgb));
    }
    for (int y = 0; y < h; y++) {
        std::string row;
        for (int x = 0; x < w; x++)
            row += colour_key(getpixel(picture, x / scale, y / scale));
        icon_lines.push_back(row);
    }
    icon_data.clear();
    for (std::string &l : icon_lines)
        icon_data.push_back(&l[0]);
    allegro_icon = icon_data.data();
    net_icon.clear();
    for (int size : ICON_SIZES) {
        net_icon.push_back((unsigned long)size);
        net_icon.push_back((unsigned long)size);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                int c = getpixel(picture, x * picture->w / size, y * picture->h / size);
                unsigned long argb = 0;
                if (c > 0)
                    argb = 0xff000000ul | (unsigned long)spread(p[c].r) << 16 |
                           (unsigned long)spread(p[c].g) << 8 | (unsigned long)spread(p[c].b);
                net_icon.push_back(argb);
            }
    }
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    (*_xwin_window_defaultor)();
    XFlush(_xwin.display);
    XUNLOCK();
}

// The library's hints (the class, WM_HINTS with the icon), then what panels, docks and task
// switchers read: the icon at every size, the title in UTF-8, and the process with its host
// (_NET_WM_PID means nothing without WM_CLIENT_MACHINE). The library calls it as it creates
// the window, and set_window_icon again before the window maps.
static void set_window_defaults(void)
{
    if (library_defaults)
        (*library_defaults)();
    Display *d = _xwin.display;
    Window w = _xwin.wm_window;
    if (!d || !w)
        return;
    if (!net_icon.empty())
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                        (const unsigned char *)net_icon.data(), (int)net_icon.size());
    const char *title = WINDOW_TITLE;
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, (const unsigned char *)title, (int)strlen(title));
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        char *hosts[] = { host };
        XTextProperty text;
        if (XStringListToTextProperty(hosts, 1, &text)) {
            XSetWMClientMachine(d, w, &text);
            XFree(text.value);
        }
        unsigned long pid = (unsigned long)getpid();
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        (const unsigned char *)&pid, 1);
    }
}

// X11 reports every focus change of the window as a display switch; the program keeps running
// in the background and decides itself what stops.
void desktop_attach(void)
{
    if (keyboard_callback != filter_key) {
        chained_keyboard_callback = keyboard_callback;
        keyboard_callback = filter_key;
    }
    set_display_switch_mode(SWITCH_BACKGROUND);
    remove_display_switch_callback(switched_in);
    remove_display_switch_callback(switched_out);
    set_display_switch_callback(SWITCH_IN, switched_in);
    set_display_switch_callback(SWITCH_OUT, switched_out);
    set_close_button_callback(close_button);
}

// A window manager that follows the desktop's conventions names its check window on the root
// window, and the check window names itself.
int wm_running(void)
{
    if (!_xwin.display)
        return 0;
    XLOCK();
    Display *d = _xwin.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto child = [&](Window w) -> Window {
        Atom type;
        int format;
        unsigned long n, left;
        unsigned char *data = nullptr;
        Window found = None;
        if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &left, &data) == Success
            && data && n == 1 && format == 32)
            found = *(Window *)data;
        if (data)
            XFree(data);
        return found;
    };
    // a check window gone meanwhile is an X error: none is taken as no window manager
    XSync(d, False);
    static bool failed;
    failed = false;
    int (*previous)(Display *, XErrorEvent *) = XSetErrorHandler([](Display *, XErrorEvent *) { failed = true; return 0; });
    Window w = child(DefaultRootWindow(d));
    bool running = w != None && child(w) == w;
    XSync(d, False);
    XSetErrorHandler(previous);
    XUNLOCK();
    return running && !failed;
}

// The monitor (RandR's) the window's centre is on, or the one nearest to it; before the window
// is shown, the primary monitor (or the first). The X screen's size, asked anew, without RandR's monitors.
// Each call asks the server, so a change of resolution or of monitors is followed.
void window_monitor(int *x, int *y, int *w, int *h)
{
    *x = *y = 0;
    *w = SCREEN_W_PX;
    *h = SCREEN_H_PX;
    if (!_xwin.display)
        return;
    XLOCK();
    Display *d = _xwin.display;
    Window root = DefaultRootWindow(d), child;
    int cx = -1, cy = -1;
    XWindowAttributes a;
    if (_xwin.wm_window && XGetWindowAttributes(d, _xwin.wm_window, &a) && a.map_state == IsViewable)
        XTranslateCoordinates(d, _xwin.wm_window, root, a.width / 2, a.height / 2, &cx, &cy, &child);
    int event, error, major = 0, minor = 0, n = 0;
    XRRMonitorInfo *m = nullptr;
    if (XRRQueryExtension(d, &event, &error) && XRRQueryVersion(d, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 5)))
        m = XRRGetMonitors(d, root, True, &n);
    int best = -1;
    long best_distance = 0;
    for (int i = 0; i < n; i++) {
        long distance;
        if (cx < 0) {
            distance = m[i].primary ? 0 : 1 + i;
        } else {
            long dx = cx < m[i].x ? m[i].x - cx : cx >= m[i].x + m[i].width ? cx - (m[i].x + m[i].width - 1) : 0;
            long dy = cy < m[i].y ? m[i].y - cy : cy >= m[i].y + m[i].height ? cy - (m[i].y + m[i].height - 1) : 0;
            // of monitors that overlap (the X screen's own beside those of its parts) the smallest
            distance = (dx * dx + dy * dy) * 65536 + (long)m[i].width * m[i].height / 65536;
        }
        if (m[i].width > 0 && m[i].height > 0 && (best < 0 || distance < best_distance)) {
            best = i;
            best_distance = distance;
        }
    }
    if (best >= 0) {
        *x = m[best].x;
        *y = m[best].y;
        *w = m[best].width;
        *h = m[best].height;
    } else {
        Window r;
        int gx, gy;
        unsigned gw, gh, border, depth;
        if (XGetGeometry(d, root, &r, &gx, &gy, &gw, &gh, &border, &depth)) {
            *w = (int)gw;
            *h = (int)gh;
        }
    }
    if (m)
        XRRFreeMonitors(m);
    XUNLOCK();
}

// Where the window is on the root window, its decorations left out.
void window_place(int *x, int *y, int *w, int *h)
{
    *x = *y = *w = *h = 0;
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    XWindowAttributes a;
    Window child;
    if (XGetWindowAttributes(_xwin.display, _xwin.wm_window, &a)) {
        XTranslateCoordinates(_xwin.display, _xwin.wm_window, DefaultRootWindow(_xwin.display), 0, 0, x, y, &child);
        *w = a.width;
        *h = a.height;
    }
    XUNLOCK();
}

void move_window(int x, int y, int w, int h)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    XMoveResizeWindow(_xwin.display, _xwin.wm_window, x, y, (unsigned)w, (unsigned)h);
    XFlush(_xwin.display);
    XUNLOCK();
}

// The library maps its window as it sets a mode, at the size of the mode; the scaled window's
// mode is 320x200 and its size comes after. A window manager would place the small window and
// then see it grow (into a corner, off the screen), so that first map is kept from it: the window
// is mapped unmanaged and out of sight, and shown to the window manager once it has its size.
void hide_from_wm(int hide)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    XSetWindowAttributes a;
    a.override_redirect = hide ? True : False;
    if (!hide)
        XUnmapWindow(_xwin.display, _xwin.wm_window);
    XChangeWindowAttributes(_xwin.display, _xwin.wm_window, CWOverrideRedirect, &a);
    XMoveWindow(_xwin.display, _xwin.wm_window, hide ? -10000 : 0, hide ? -10000 : 0);
    XFlush(_xwin.display);
    XUNLOCK();
}

void show_to_wm(void)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    XMapWindow(_xwin.display, _xwin.wm_window);
    XFlush(_xwin.display);
    XUNLOCK();
}

// The newest size the window was given (by the window manager, or by the game), taken from the
// events as they are read: the library itself leaves them unread.
static std::atomic<int> configured_w(0), configured_h(0), configured_new(0);

void take_window_events(void)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XEvent e;
    while (XCheckTypedWindowEvent(_xwin.display, _xwin.wm_window, ConfigureNotify, &e)) {
        configured_w = e.xconfigure.width;
        configured_h = e.xconfigure.height;
        configured_new = 1;
    }
}

int window_resized(int *w, int *h)
{
    if (!configured_new.exchange(0))
        return 0;
    *w = configured_w;
    *h = configured_h;
    return 1;
}

// The window manager's full-screen state (no window manager: the window of the desktop's size
// already covers it).
void set_wm_fullscreen(int on)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    Display *d = _xwin.display;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = _xwin.wm_window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;   // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    e.xclient.data.l[1] = (long)XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    e.xclient.data.l[3] = 1;            // a normal application asks
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    XUNLOCK();
}

int window_has_focus(void)
{
    if (!_xwin.display || !_xwin.wm_window)
        return 0;
    XLOCK();
    Window w;
    int revert;
    XGetInputFocus(_xwin.display, &w, &revert);
    XUNLOCK();
    return w != None && (w == _xwin.wm_window || w == _xwin.window);
}

// A mode set maps the window afresh, and with no window manager to hand it back the focus
// would stay with the root window: a running game would then hold still until clicked.
void take_focus(void)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    // focusing a window before it is viewable is an X error; mapping takes a moment
    for (int i = 0; i < 50; i++) {
        XLOCK();
        XWindowAttributes a;
        bool viewable = XGetWindowAttributes(_xwin.display, _xwin.wm_window, &a) && a.map_state == IsViewable;
        if (viewable) {
            XSetInputFocus(_xwin.display, _xwin.wm_window, RevertToParent, CurrentTime);
            XFlush(_xwin.display);
        }
        XUNLOCK();
        if (viewable)
            return;
        timespec t = { 0, 2000000L };
        nanosleep(&t, nullptr);
    }
}

// Allegro passes on the focus events of the window and of its child alike; rather than trust
// the last of them, the server is asked too, so a game never holds while it has the keyboard;
// once after each focus event, not at every look.
int window_away(void)
{
    if (!focus_lost)
        return 0;
    if (focus_news.exchange(0))
        away = !window_has_focus();
    return away;
}
