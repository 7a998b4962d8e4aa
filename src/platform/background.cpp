// The library's background work: the X11 input handler run once a tick by the tick wait, a sound
// driver's mixing on a thread of its own.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>
#include <pthread.h>
#include <atomic>
#include <poll.h>
#include <signal.h>
#include <time.h>

// On Unix the library runs its background handlers on a thread of its own, the background
// manager, which wakes every millisecond to call them every ten: a thousand wake-ups a second
// however still the game is, nine in ten of them for nothing. The manager is a table of
// functions the library exports and looks up when it starts; before it starts, ours takes
// the table's place, and keeps the library's rule that no handler runs while interrupts are
// disabled.
//
// The first handler registered is the X11 system's input handler (the system driver starts the
// manager and registers it at once): it runs in the tick wait, once a tick just before the frame
// reads the keys. Every later one is a sound driver's, which feeds the device a period at a time
// when the device has room: it runs on a thread of its own, woken once a period, so that a
// main thread that waits (on an X server another client holds grabbed, on a slow disk) never
// lets the device run dry.

static const int MAX_HANDLERS = 16;
static bg_func handlers[MAX_HANDLERS];          // the tick's: the system's input handler
static pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;   // a handler may call back
static std::atomic<int> disabled(0);
static bool taken = false;
static bool system_seen = false;               // the system's handler came: the rest are sound's

// The sound thread and what it shares, under sound_lock: its handlers and a count of its runs,
// which the music kit waits on (a stream has room only after a run has mixed it).
static bg_func sound_handlers[MAX_HANDLERS];
static pthread_mutex_t sound_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t sound_wake = PTHREAD_COND_INITIALIZER;   // the thread's sleep: its end
static pthread_cond_t sound_ran = PTHREAD_COND_INITIALIZER;    // a run of the handlers is over
static pthread_t sound_thread;
static bool sound_running = false, sound_quit = false, sound_resting = false;
static long sound_runs = 0;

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

// The device's period: the frames a sound driver writes at a time, at the mixer's rate; 10 ms
// for a driver that does not tell.
static long period_ns(void)
{
    long frames = digi_driver && digi_driver->buffer_size ? digi_driver->buffer_size() : 0;
    long rate = get_mixer_frequency();
    long ns = frames > 0 && rate > 0 ? frames * 1000000000L / rate : 10000000L;
    return ns < 2000000L ? 2000000L : ns > 50000000L ? 50000000L : ns;
}

static void add_ns(timespec &t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        t.tv_sec++;
    }
}

// Once a period each sound handler is called twice: the first call writes the period that has
// come free, the second finds the device full (a poll that does not wait) or, after a late wake,
// writes one more, so the device fills up again within a few periods.
static void *sound_main(void *)
{
    pthread_mutex_lock(&sound_lock);
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!sound_quit) {
        // at rest the device is left to run dry, and the thread sleeps until it is needed again
        if (sound_resting) {
            pthread_cond_wait(&sound_wake, &sound_lock);
            clock_gettime(CLOCK_MONOTONIC, &next);
            continue;
        }
        if (disabled == 0)
            for (int pass = 0; pass < 2; pass++)
                for (bg_func &h : sound_handlers)
                    if (h)
                        h(1);
        sound_runs++;
        pthread_cond_broadcast(&sound_ran);
        long period = period_ns();
        add_ns(next, period);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // behind by more than a period (a suspended process): start afresh instead of racing
        if ((now.tv_sec - next.tv_sec) * 1000000000L + (now.tv_nsec - next.tv_nsec) > period) {
            next = now;
            add_ns(next, period);
        }
        while (!sound_quit && !sound_resting && pthread_cond_timedwait(&sound_wake, &sound_lock, &next) == 0) {
        }
    }
    pthread_mutex_unlock(&sound_lock);
    return nullptr;
}

// Called with sound_lock held; the thread takes no signals, as the music pump does not.
static void start_sound_thread(void)
{
    if (sound_running)
        return;
    sound_quit = false;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    sound_running = pthread_create(&sound_thread, nullptr, sound_main, nullptr) == 0;
    if (sound_running)
        pthread_setname_np(sound_thread, "gwk-sound");   // as the bench and top show it
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Called without sound_lock; a handler that unregisters on the thread itself leaves it to end.
static void stop_sound_thread(void)
{
    pthread_mutex_lock(&sound_lock);
    bool running = sound_running;
    sound_quit = true;
    sound_running = false;
    pthread_cond_broadcast(&sound_wake);
    pthread_cond_broadcast(&sound_ran);
    pthread_mutex_unlock(&sound_lock);
    if (running) {
        if (pthread_equal(pthread_self(), sound_thread))
            pthread_detach(sound_thread);
        else
            pthread_join(sound_thread, nullptr);
    }
}

static int init(void)
{
    stop_sound_thread();
    pthread_mutex_lock(&lock);
    for (bg_func &h : handlers)
        h = nullptr;
    disabled = 0;
    system_seen = false;
    pthread_mutex_unlock(&lock);
    pthread_mutex_lock(&sound_lock);
    for (bg_func &h : sound_handlers)
        h = nullptr;
    pthread_mutex_unlock(&sound_lock);
    return 0;
}

static void shut(void)
{
    init();
}

static int add(bg_func *list, bg_func f)
{
    for (int i = 0; i < MAX_HANDLERS; i++)
        if (!list[i]) {
            list[i] = f;
            return 0;
        }
    return -1;
}

static int register_handler(bg_func f)
{
    pthread_mutex_lock(&lock);
    bool system = !system_seen;
    system_seen = true;
    int r = system ? add(handlers, f) : -1;
    pthread_mutex_unlock(&lock);
    if (system)
        return r;
    pthread_mutex_lock(&sound_lock);
    r = add(sound_handlers, f);
    if (r == 0)
        start_sound_thread();
    pthread_mutex_unlock(&sound_lock);
    return r;
}

// Once this returns the handler runs no more: the sound thread holds sound_lock while it calls.
static int unregister_handler(bg_func f)
{
    pthread_mutex_lock(&lock);
    for (bg_func &h : handlers)
        if (h == f)
            h = nullptr;
    pthread_mutex_unlock(&lock);
    bool on_thread = sound_running && pthread_equal(pthread_self(), sound_thread);
    if (!on_thread)
        pthread_mutex_lock(&sound_lock);
    bool any = false;
    for (bg_func &h : sound_handlers) {
        if (h == f)
            h = nullptr;
        any = any || h;
    }
    if (!on_thread)
        pthread_mutex_unlock(&sound_lock);
    if (!any && !on_thread)
        stop_sound_thread();
    return 0;
}

static void enable(void)
{
    disabled--;
}

static void disable(void)
{
    disabled++;
}

static int is_disabled(void)
{
    return disabled;
}

void sound_rest(int rest)
{
    pthread_mutex_lock(&sound_lock);
    sound_resting = rest != 0;
    pthread_cond_broadcast(&sound_wake);
    pthread_mutex_unlock(&sound_lock);
}

// Until the X server sends an event (or one waits already) or timeout_ns is over: a held game
// sleeps here instead of waking for every tick.
void wait_events(long timeout_ns)
{
    int fd = -1;
    if (_xwin.display) {
        XLOCK();
        XFlush(_xwin.display);
        fd = XEventsQueued(_xwin.display, QueuedAlready) > 0 ? -1 : ConnectionNumber(_xwin.display);
        XUNLOCK();
        if (fd < 0)
            return;
    }
    if (fd < 0) {
        timespec t = { timeout_ns / 1000000000L, timeout_ns % 1000000000L };
        nanosleep(&t, nullptr);
        return;
    }
    pollfd p = { fd, POLLIN, 0 };
    poll(&p, 1, (int)(timeout_ns / 1000000L));
}

long sound_mixes(void)
{
    pthread_mutex_lock(&sound_lock);
    long n = sound_runs;
    pthread_mutex_unlock(&sound_lock);
    return n;
}

void wake_sound_waiters(void)
{
    pthread_mutex_lock(&sound_lock);
    sound_runs++;
    pthread_cond_broadcast(&sound_ran);
    pthread_mutex_unlock(&sound_lock);
}

int wait_sound_mix(long seen, long idle_ns)
{
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec++;
    pthread_mutex_lock(&sound_lock);
    bool running = sound_running;
    while (running && sound_running && sound_runs == seen)
        if (pthread_cond_timedwait(&sound_ran, &sound_lock, &until) != 0)
            break;
    running = sound_running;
    pthread_mutex_unlock(&sound_lock);
    if (!running) {
        timespec t = { idle_ns / 1000000000L, idle_ns % 1000000000L };
        nanosleep(&t, nullptr);
    }
    return running;
}

// The library's X11 input handler waits for a round trip to the server (XSync) before it reads
// the events, every time it runs: a second wake-up each tick, spent waiting for nothing to read
// on most of them. Ours reads what the server has sent without waiting, and hands over to the
// library's only when an event came.
static void read_waiting_events(void)
{
    if (_xwin.display && XEventsQueued(_xwin.display, QueuedAfterFlush) > 0) {
        take_window_events();
        _xwin_private_handle_input();
    }
}

void take_background(void)
{
    if (taken)
        return;
    pthread_condattr_t a;   // the sound thread's waits run on the monotonic clock
    pthread_condattr_init(&a);
    pthread_condattr_setclock(&a, CLOCK_MONOTONIC);
    pthread_cond_init(&sound_wake, &a);
    pthread_cond_init(&sound_ran, &a);
    pthread_condattr_destroy(&a);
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
