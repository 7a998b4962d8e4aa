// The library's background work (the X11 input handler, a sound driver's mixing) run once a tick by the tick wait.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <allegro/platform/aintunix.h>
#include <xalleg.h>
#include <pthread.h>

// On Unix the library runs its background handlers on a thread of its own, the background
// manager, which wakes every millisecond to call them every ten: a thousand wake-ups a second
// however still the game is, nine in ten of them for nothing. The manager is a table of
// functions the library exports and looks up when it starts; before it starts, ours takes
// the table's place. It keeps the same handlers, runs them on no thread of its own but in the
// tick wait, once a tick just before the frame reads the keys, and keeps the library's rule
// that no handler runs while interrupts are disabled.

static const int MAX_HANDLERS = 16;
static bg_func handlers[MAX_HANDLERS];
static pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;   // a handler may call back
static int disabled = 0;
static bool taken = false;

// The keys pressed during one run of the handlers, and those released in the same run: a key
// tapped between two frames is held for the frame that follows, so no press goes unseen by the
// game, which reads held keys once a frame.
static bool pressed[KEY_MAX];
static bool held_over[KEY_MAX];
static void (*chained_lowlevel)(int) = nullptr;

static void note_key(int scancode)
{
    if (!(scancode & 0x80) && scancode < KEY_MAX)
        pressed[scancode] = true;
    if (chained_lowlevel)
        chained_lowlevel(scancode);
}

static void hold_taps(void)
{
    if (keyboard_lowlevel_callback != note_key) {
        chained_lowlevel = keyboard_lowlevel_callback;
        keyboard_lowlevel_callback = note_key;
    }
}

static int init(void)
{
    pthread_mutex_lock(&lock);
    for (bg_func &h : handlers)
        h = nullptr;
    disabled = 0;
    pthread_mutex_unlock(&lock);
    return 0;
}

static void shut(void)
{
    init();
}

static int register_handler(bg_func f)
{
    int r = -1;
    pthread_mutex_lock(&lock);
    for (bg_func &h : handlers)
        if (!h) {
            h = f;
            r = 0;
            break;
        }
    pthread_mutex_unlock(&lock);
    return r;
}

static int unregister_handler(bg_func f)
{
    pthread_mutex_lock(&lock);
    for (bg_func &h : handlers)
        if (h == f)
            h = nullptr;
    pthread_mutex_unlock(&lock);
    return 0;
}

static void enable(void)
{
    pthread_mutex_lock(&lock);
    disabled--;
    pthread_mutex_unlock(&lock);
}

static void disable(void)
{
    pthread_mutex_lock(&lock);
    disabled++;
    pthread_mutex_unlock(&lock);
}

static int is_disabled(void)
{
    return disabled;
}

// The library's X11 input handler waits for a round trip to the server (XSync) before it reads
// the events, every time it runs: a second wake-up each tick, spent waiting for nothing to read
// on most of them. Ours reads what the server has sent without waiting, and hands over to the
// library's only when an event came.
static void read_waiting_events(void)
{
    if (_xwin.display && XEventsQueued(_xwin.display, QueuedAfterFlush) > 0)
        _xwin_private_handle_input();
}

void take_background(void)
{
    if (taken)
        return;
    _xwin_input_handler = read_waiting_events;
    _bg_man_pthreads.init = init;
    _bg_man_pthreads.exit = shut;
    _bg_man_pthreads.register_func = register_handler;
    _bg_man_pthreads.unregister_func = unregister_handler;
    _bg_man_pthreads.enable_interrupts = enable;
    _bg_man_pthreads.disable_interrupts = disable;
    _bg_man_pthreads.interrupts_disabled = is_disabled;
    taken = true;
}

// The handlers in the order they came; a tick on which interrupts are disabled passes them by
// (the next one runs them). A handler may unregister itself or another as it runs.
void run_background(void)
{
    if (!taken)
        return;
    hold_taps();
    for (int k = 0; k < KEY_MAX; k++) {
        if (held_over[k])
            key[k] = 0;
        held_over[k] = pressed[k] = false;
    }
    pthread_mutex_lock(&lock);
    if (disabled == 0)
        for (bg_func &h : handlers)
            if (h)
                h(1);
    pthread_mutex_unlock(&lock);
    for (int k = 0; k < KEY_MAX; k++)
        if (pressed[k] && !key[k]) {
            key[k] = -1;
            held_over[k] = true;
        }
}
