// The program's entry: start-up, the title menu, shutdown.
#include "gwk.h"
#include <stdio.h>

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
    if (allegro_init() != 0) {
        printf("GROMMELWICK cannot start: no X display could be opened (%s)\n",
               allegro_error[0] ? allegro_error : "is DISPLAY set?");
        return 1;
    }
    catch_signals();
    if (!exists(DATAFILE_NAME)) {
        printf("datafile not found");
        fflush(stdout);
        allegro_exit();
        return 1;
    }
    use_dat_password();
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
