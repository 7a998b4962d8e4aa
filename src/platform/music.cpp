// The music kit. Placeholder: plays nothing yet; every call is harmless.
#include "gwk.h"

struct MODFILE {
    int unused;
};

int install_mod(int) { return -1; }
MODFILE *load_mod(const char *) { return nullptr; }
void play_mod(MODFILE *, int) {}
void stop_mod(void) {}
void pause_mod(void) {}
void resume_mod(void) {}
void toggle_pause_mode(void) {}
int is_mod_paused(void) { return 0; }
void destroy_mod(MODFILE *) {}
void remove_mod(void) {}
