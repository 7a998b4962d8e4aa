// The packfile password, which Allegro keeps globally and applies to every packfile while set.
// SPDX-License-Identifier: MIT
#include "platform/platform.h"

void use_dat_password(void)
{
    packfile_password(DAT_PASSWORD);
}

void use_hiscore_password(void)
{
    packfile_password(HISCORE_PASSWORD);
}

void use_no_password(void)
{
    packfile_password(nullptr);
}
