// Test support: what a save of the hall of fame leaves in the current folder.
// SPDX-License-Identifier: MIT
#pragma once
#include <glob.h>
#include <string.h>
#include <string>

// Temporary files of saves cut short, beside the table (its lock and tables kept aside are
// no such files).
inline int temporary_files(const char *table = "hiscore.dat")
{
    glob_t g;
    int n = 0;
    if (glob((std::string(table) + ".new-??????").c_str(), 0, nullptr, &g) == 0)
        n = (int)g.gl_pathc;
    globfree(&g);
    return n;
}
