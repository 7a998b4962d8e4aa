// Ending on SIGTERM, SIGINT and SIGHUP without hanging in the library's shutdown.
#include "platform/platform.h"
#include <signal.h>
#include <unistd.h>

// Allegro's own handler shuts the library down from inside the signal, which can
// deadlock on the X connection's lock and leave a game that never ends. Nothing needs
// saving at that point (the hall of fame is replaced by a rename, whole or not at all),
// so end at once; the X server and ALSA release what the process held.
static void on_signal(int sig)
{
    _exit(128 + sig);
}

void catch_signals(void)
{
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
