// The world's text sources: the legend of cell characters and the room files, turned into the map object.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "tooling.h"
#include <map>
#include <stdint.h>
#include <string>
#include <vector>

// Which cell value each character stands for, and its name. A character is one visible
// Unicode code point, written in UTF-8: the 95 ASCII characters are not enough for every tile.
struct Legend {
    std::map<uint32_t, int> value;
    std::map<uint32_t, std::string> name;
    std::string file;
};

// The cell value of character `c`, or -1 when the legend does not have it.
int legend_value(const Legend &legend, uint32_t c);

// Reads "char value name" lines; ';' starts a comment line. Stops the build on a bad entry.
Legend load_legend(const std::string &path);

// The 120000 bytes of the map from room files: each room is a header line "room N NAME"
// followed by 25 lines of 40 characters (code points, not bytes); lines outside rooms are blank or ';' comments.
// Stops the build with file:line:col on an unknown character, a short or long line, a
// missing or duplicate room, or a bad name.
Bytes parse_rooms(const Legend &legend, const std::vector<std::string> &files);

// The whole world of a folder: legend.txt and every other *.txt in name order.
Bytes build_world(const std::string &folder);
