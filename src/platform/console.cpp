// The text console the program was started from: key presses read from standard input one at a time.
// SPDX-License-Identifier: MIT
#include "platform/platform.h"
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

static struct termios saved_mode;
static volatile sig_atomic_t mode_changed = 0;

// The signals a terminal sends from the keyboard or on hang-up, and the others that end the
// program: while the mode is changed each of them gives the terminal back first.
static const int ENDING_SIGNALS[] = { SIGINT, SIGQUIT, SIGTERM, SIGHUP };
#define ENDING_COUNT (int)(sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0])
static struct sigaction previous[ENDING_COUNT];

static void restore_mode(void)
{
    if (mode_changed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
        mode_changed = 0;
    }
}

static void give_back_signals(void)
{
    for (int i = 0; i < ENDING_COUNT; i++)
        sigaction(ENDING_SIGNALS[i], &previous[i], nullptr);
}

// Ctrl-C while the question waits: give the terminal back its line editing and echo,
// then let the signal do what it would have done.
static void on_signal(int sig)
{
    restore_mode();
    give_back_signals();
    raise(sig);
}

static void raw_mode(void)
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < ENDING_COUNT; i++)
        sigaction(ENDING_SIGNALS[i], &sa, &previous[i]);
    struct termios raw = saved_mode;
    raw.c_lflag &= ~(ICANON | ECHO);   // one key press answers, and is not echoed
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    mode_changed = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        mode_changed = 0;
        give_back_signals();
    }
}

static void cooked_mode(void)
{
    if (!mode_changed)
        return;
    restore_mode();
    give_back_signals();
}

int console_keys(char *buf, int size)
{
    if (size <= 0)
        return 0;
    raw_mode();
    long n;
    for (;;) {
        n = read(STDIN_FILENO, buf, (size_t)size);
        if (n >= 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // a non-blocking descriptor: sleep until it has something to say
            struct pollfd p = { STDIN_FILENO, POLLIN, 0 };
            if (poll(&p, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        n = 0;   // closed, not readable: it will never answer
        break;
    }
    cooked_mode();
    return (int)n;
}
