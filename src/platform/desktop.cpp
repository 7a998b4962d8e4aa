// The desktop around the window: Alt+Enter for full screen, the window manager's hints, and
// whether the window has lost the focus.
#include "platform/internal.h"
#include <xalleg.h>
#include <X11/Xatom.h>
#include <atomic>
#include <time.h>

// Both are set from Allegro's input thread and read by the game's thread.
static std::atomic<int> fullscreen_wanted(0);
static std::atomic<int> focus_lost(0);

static int (*chained_keyboard_callback)(int) = nullptr;

// Alt+Enter never reaches the key buffer, so the game's own keys and readkey loops do not see it.
static int filter_key(int k)
{
    bool alt = (key_shifts & KB_ALT_FLAG) || key[KEY_ALT] != 0;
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
}

static void switched_in(void)
{
    focus_changed(1);
}

static void switched_out(void)
{
    focus_changed(0);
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
    if (!_xwin.display || !_xwin.wm_window)
        return;
    // docks and task bars match the window to the desktop entry by its class
    XLOCK();
    XClassHint hint = { (char *)"grommelwick", (char *)"Grommelwick" };
    XSetClassHint(_xwin.display, _xwin.wm_window, &hint);
    XUNLOCK();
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
    if (on)
        XMoveWindow(d, _xwin.wm_window, 0, 0);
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
// the last of them, the server is asked too, so a game never holds while it has the keyboard.
int window_away(void)
{
    return focus_lost && !window_has_focus();
}
