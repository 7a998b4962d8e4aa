// Test support: what a save of the hall of fame leaves in the current folder.
// SPDX-License-Identifier: MIT
#pragma once
#include <glob.h>
#include <string.h>

// Temporary files of saves cut short, beside the table (its lock aside).
inline int temporary_files(void)
{
    glob_t g;
    int n = 0;
    if (glob("hiscore.dat.*", 0, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; i++)
            n += strcmp(g.gl_pathv[i], "hiscore.dat.lock") != 0;
    globfree(&g);
    return n;
}
