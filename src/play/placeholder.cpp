// Placeholder play: a game that ends at once, until the real one lands.
#include "gwk.h"

ZARNO zarno;
int tick = 0;

void init_zarno(void) {}
void zarno_probe(void) {}
void zarno_move(void) {}
void zarno_jump(void) {}
void zarno_muck(void) {}
void zarno_exit(void) {}
void zarno_scan(void) {}
void zarno_die(void) {}
int game(void) { return 0; }
void draw_status(void) {}
void hinner(void) {}
