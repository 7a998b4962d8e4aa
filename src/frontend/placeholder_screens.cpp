// Placeholder screens until the sound question, the information screen and the hall of fame land.
#include "gwk.h"

int sound_setup(void) { return 0; }
void information(void) {}
void hiscore(int) { use_dat_password(); }
