// The program's entry: start-up, the title menu, shutdown.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

// A standard descriptor that was closed (`<&-`, `>&-`, `2>&-`) would be the next one opened,
// and that is the X connection: the sound question would read the X protocol as key presses,
// and the device list and ALSA's messages would be written into the X socket. /dev/null takes
// each closed one before the library opens anything.
static void open_standard_descriptors(void)
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null_fd >= 0 && null_fd != fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}

static void shutdown(void)
{
    if (die)
        destroy_sample(die);
    if (collect)
        destroy_sample(collect);
    destroy_mod(module);
    remove_mod();
    allegro_exit();
}

int main(void)
{
    open_standard_descriptors();
    platform_prepare();
    if (allegro_init() != 0) {
        printf("GROMMELWICK cannot start: no X display could be opened (%s)\n",
               allegro_error[0] ? allegro_error : "is DISPLAY set?");
        return 1;
    }
    catch_signals();
    // a FIFO or a device in its place is no datafile: opening it would wait forever
    if (!regular_file(DATAFILE_NAME)) {
        printf("datafile not found");
        fflush(stdout);
        allegro_exit();
        return 1;
    }
    use_dat_password();
    if (check_datafile() != 0) {
        fflush(stdout);
        allegro_exit();
        return 1;
    }
    install_keyboard();
    install_timer();
    if (sound_setup() != 0)
        return 1;
    if (load_resources() != 0) {
        fflush(stdout);
        shutdown();
        return 1;
    }
    title_menu();
    shutdown();
    return 0;
}
END_OF_MAIN()
