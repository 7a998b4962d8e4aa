// Ending the program on SIGTERM, SIGINT, SIGHUP, the close button or the X server gone, without hanging in the library's shutdown.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <X11/Xlib.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

static void (*last_words)(void) = nullptr;
static volatile sig_atomic_t caught = 0;

// Allegro's own handler shuts the library down from inside the signal, which can
// deadlock on the X connection's lock and leave a game that never ends. So the program ends at
// once, unless something must be done first (a finished game's result saved): then the signal
// is only noted, and the next tick ends the program, where nothing is half done.
static void on_signal(int sig)
{
    if (!last_words)
        _exit(128 + sig);
    caught = sig;
}

void at_end(void (*last)(void))
{
    last_words = last;
}

void end_program(int status)
{
    void (*last)(void) = last_words;
    last_words = nullptr;
    if (last)
        last();
    if (status == 0)
        exit(0);
    _exit(status);
}

int end_signal(void)
{
    return caught;
}

// The X server gone (a logout, the server ended): nothing can be drawn any more, and Xlib ends
// the program after this returns, so the last words are said here.
static int on_x_gone(Display *)
{
    end_program(1);
    return 0;
}

void catch_signals(void)
{
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    XSetIOErrorHandler(on_x_gone);
}
